// The program entry.
#include "program/GameMain.h"

int main(int argc, char** argv)
{
    return GameMain(argc, argv);
}
