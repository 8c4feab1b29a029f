// Test brick kinds.
#include "BrickTestKinds.h"

// Defines the class info of the test kinds, naming the base of each.
IMPLEMENT_CLASS_INFO(CTestPlainBrick, CBrickBase, 1.0f)
IMPLEMENT_CLASS_INFO(CTestStyleSheet, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CTestPickyStyleSheet, CTestStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CTestPickyBrick, CBrickBase, 1.0f)
