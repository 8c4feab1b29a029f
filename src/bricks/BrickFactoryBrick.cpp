// The factory brick, the factory shutdown brick and their style sheets.
#include "bricks/BrickFactoryBrick.h"

#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "math/Polygon2D.h"
#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

// A factory answers a hit by cloning its template brick on its own spot and sliding the clone out
// along the style sheet's direction. OnHitByBallOrShot decides whether a brick may be made,
// GenerateBrick makes it and works out the way to go, and Update moves it a few pixels at a time
// while PreMotionUpdate runs the generate animation. m_pBrickBeingGenerated and m_MovementLeftOver
// link these steps: as long as the reference holds a live clone, further hits do nothing.
// Destroying a shutdown brick starts a countdown on the factories and the other shutdown bricks.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetFactory, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickFactory, CBrickBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickStyleSheetFactoryShutdown, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickFactoryShutdown, CBrickBasicDestructible, 1.0f)

namespace
{
// The most pixels a new brick slides along each axis in one update.
const float kMaxStep = 5.0f;
// A remaining distance below this counts as arrived.
const float kDone = 0.1f;
// The float nearest to 999999.9: "no limit" along an axis the slide does not move on.
const float kNoLimit = 999999.875f;
const CFPoint kOutOfTheWay(-99.0f, -99.0f);

float ClampStep(float v)
{
    return v < -kMaxStep ? -kMaxStep : (v > kMaxStep ? kMaxStep : v);
}

// The integer box of a style sheet's "Grid Polygon" at (0, 0); empty without a style sheet.
CRect GridBox(const CBrickStyleSheet* pStyleSheet)
{
    // With an empty box ComputeExitMovement treats the brick as a point at the origin.
    if (!pStyleSheet || pStyleSheet->m_GridPolygon.GetNumPoints() == 0) return CRect(0, 0, 0, 0);
    return pStyleSheet->m_GridPolygon.GetBoundingRect(CFPoint(0.0f, 0.0f));
}
} // namespace

// ---- The factory's style sheet ------------------------------------------------------------------------------------

void CBrickStyleSheetFactory::DeclareProperties()
{
    using C = CBrickStyleSheetFactory;
    CBrickChoiceProperty* pSound =
        JNEW CBrickChoiceProperty("Generate Sound", JMEMBER_OFFSET(C, m_GenerateSoundIndex), 4, 0, &g_SoundList,
                                  EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    pSound->SetAlternativeName("Damaged Sound");
    ADD_PROPERTY(C, pSound);
    CFPointProperty* pDirection = JNEW CFPointProperty("Direction", JMEMBER_OFFSET(C, m_Direction),
                                                       JMEMBER_SIZE(C, m_Direction), 0, EDIT_MODE_EDITABLE, 0.0f, 0.0f);
    pDirection->SetAlternativeName("Movement");
    ADD_PROPERTY(C, pDirection);
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Generate Seq", JMEMBER_OFFSET(C, m_GenerateSequenceIndex), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetFactory::CBrickStyleSheetFactory()
{
    InitializeProperties();
}

CBrickStyleSheetFactory::~CBrickStyleSheetFactory()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetFactory::GetBrickClassInfo()
{
    return CBrickFactory::SGetClassInfo();
}

// ---- The factory --------------------------------------------------------------------------------------------------

void CBrickFactory::DeclareProperties()
{
    using C = CBrickFactory;
    // The setter rebuilds the template brick whenever a style is chosen; storing the index alone
    // would leave a template of the old style.
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty(
                        "Generate Brick Style", JMEMBER_OFFSET(C, m_GenerateBrickStyleIndex), 4, 0,
                        CBrickStyleSheetArray::Instance(), EDIT_MODE_EDITABLE, nullptr,
                        static_cast<CListPropertyABC::SetFunction>(&CBrickFactory::SetGenerateBrickStyle), 0));
    CPObjectProperty* pTemplate =
        JNEW CPObjectProperty("Generate Brick Details", JMEMBER_OFFSET(C, m_pGenerateBrickDetails), sizeof(void*), 0,
                              CBrickBase::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    pTemplate->SetAlternativeName("Brick To Generate");
    ADD_PROPERTY(C, pTemplate);
    CFPointProperty* pLeftOver =
        JNEW CFPointProperty("Debug/Factory Movement Left Over", JMEMBER_OFFSET(C, m_MovementLeftOver),
                             JMEMBER_SIZE(C, m_MovementLeftOver), 0, EDIT_MODE_EDITABLE, 0.0f, 0.0f);
    pLeftOver->SetAlwaysWrite(0);
    ADD_PROPERTY(C, pLeftOver);
    ADD_PROPERTY(C,
                 JNEW CUintProperty("Number of bricks to generate", "bricks", JMEMBER_OFFSET(C, m_NumBricksToGenerate),
                                    4, 0, EDIT_MODE_EDITABLE, 20u, nullptr, 0u, 0u));
}

CBrickFactory::CBrickFactory()
{
    InitializeProperties();
}

CBrickFactory::~CBrickFactory()
{
    DestroyProperties();
}

void CBrickFactory::PostLoad(CGenericTypedCObjectPointer* pPointer)
{
    CBrickBasicDestructible::PostLoad(pPointer);
    // Index 0 with a template present means that only the template names the style. The field is
    // set directly, because going through the setter would needlessly rework a template that
    // already fits.
    if (m_GenerateBrickStyleIndex == 0 && m_pGenerateBrickDetails)
        m_GenerateBrickStyleIndex = m_pGenerateBrickDetails->GetStyleSheetIndex();
}

void CBrickFactory::SetGenerateBrickStyle(int Index)
{
    m_GenerateBrickStyleIndex = Index;
    UpdateGenerateBrickDetails();
}

void CBrickFactory::UpdateGenerateBrickDetails()
{
    CBrickStyleSheetArray* pArray = CBrickStyleSheetArray::Instance();
    const int Index = m_GenerateBrickStyleIndex;
    // A negative or too large index counts as no style sheet, which ends with the template
    // deleted.
    CBrickStyleSheet* pStyleSheet =
        Index >= 0 && static_cast<unsigned>(Index) < pArray->GetNumItems() ? pArray->GetItem(Index) : nullptr;
    CClassInfo* pClass = pStyleSheet ? pStyleSheet->GetBrickClassInfo() : nullptr;
    const bool bConcrete = pClass && !pClass->IsAbstract() && pClass->IsDerivedFrom(CBrickBase::SGetClassInfo());
    // The template is replaced only when the class changes; within one class it keeps its settings
    // and just gets the new style sheet.
    if (!m_pGenerateBrickDetails || m_pGenerateBrickDetails->GetClassInfo() != pClass)
    {
        CBrickBase* pNew = nullptr;
        if (bConcrete)
        {
            pNew = static_cast<CBrickBase*>(pClass->CreateObject(__FILE__, __LINE__));
            if (pNew)
            {
                // Defaults go in first, so that anything CopyFrom does not carry over from a brick
                // of another class still has a defined value.
                pNew->SetPropertiesToDefaults();
                if (m_pGenerateBrickDetails) pNew->CopyFrom(m_pGenerateBrickDetails);
            }
        }
        // Deleted only now because it was the source of the copy. The factory owns its template,
        // and when no new brick could be made it is left without one.
        delete m_pGenerateBrickDetails;
        m_pGenerateBrickDetails = pNew;
    }
    // Done after the copy, so that the chosen style wins over one brought along from the old
    // template.
    if (m_pGenerateBrickDetails) m_pGenerateBrickDetails->SetStyleSheet(Index);
}

bool CBrickFactory::IsGenerating() const
{
    // A clone destroyed on its way out no longer counts, so the factory can generate again.
    return m_pBrickBeingGenerated && !m_pBrickBeingGenerated->IsDestroyed();
}

EBrickHit CBrickFactory::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    if (IsGenerating()) return EBrickHit::None;
    // Tested before the template: a factory that starts with 2 bricks makes them on two hits, and
    // the next hit that finds no clone under way destroys it.
    if (m_NumBricksToGenerate == 0) return EBrickHit::Destroy;
    CPlayfield* pPlayfield = GetPlayfield();
    // Answers an ordinary hit and uses up none of the stock.
    if (!m_pGenerateBrickDetails || !pPlayfield || !GetSprite()) return EBrickHit::Hit;
    // Factories making factories would grow without end.
    if (pPlayfield->m_pBricks->GetNumSprites() >= CPlayfield::kMaxBrickSprites) return EBrickHit::Hit;
    GenerateBrick();
    return EBrickHit::Hit;
}

// Relies on the caller having checked the template, the playfield and the factory's sprite; none
// of them is tested again here.
void CBrickFactory::GenerateBrick()
{
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    CBrickBase* pClone = static_cast<CBrickBase*>(m_pGenerateBrickDetails->Clone(__FILE__, __LINE__));
    pClone->AttachToSprite(pSprite);
    pSprite->SetPosition(GetSprite()->m_Position);
    GetPlayfield()->m_pBricks->AddSpriteAtHead(pSprite);
    pClone->m_PlugIns.SetBrick(pClone);
    const CBrickStyleSheetFactory* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetFactory>();
    if (pStyleSheet) PlayListedSound(pStyleSheet->m_GenerateSoundIndex);
    --m_NumBricksToGenerate;
    // Must come before ComputeExitMovement, which reads the clone's grid box through this
    // reference.
    m_pBrickBeingGenerated.Set(pClone);
    ComputeExitMovement(m_MovementLeftOver);
    CLayeredSprite* pOwn = GetLayeredSprite();
    CSequence* pGenerate = pStyleSheet ? GetListedSequence(pStyleSheet->m_GenerateSequenceIndex) : nullptr;
    if (pOwn && pGenerate)
    {
        // Layer 0 has to exist before it can be given the sequence.
        if (pOwn->GetNumLayers() == 0) pOwn->AddLayer(pGenerate);
        pOwn->GetLayer(0)->SetSequence(pGenerate);
        // Restarts the animation from its beginning even when the layer was already part way
        // through a sequence.
        pOwn->GetLayer(0)->SetFraction(0.0f);
        // From here on PreMotionUpdate drives layer 0 itself, until the sequence ends.
        m_bPlayingGenerateSequence = 1;
    }
}

// Finds how far the clone must slide along the direction until its grid box has just left the
// factory's. With both boxes 40 x 20 and a direction of (2, 0), tx is 40 / 2 = 20 and the result
// is (40, 0). The length of the direction therefore does not matter, only its angle.
void CBrickFactory::ComputeExitMovement(CFPoint& Out)
{
    const CBrickStyleSheetFactory* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetFactory>();
    const CFPoint D = pStyleSheet ? pStyleSheet->m_Direction : CFPoint(0.0f, 0.0f);
    const CRect F = GridBox(pStyleSheet);
    const CRect G = GridBox(m_pBrickBeingGenerated ? m_pBrickBeingGenerated->GetStyleSheet() : nullptr);
    float tx = kNoLimit, ty = kNoLimit;
    // Numerator and divisor are both negative here, so the time stays positive: (0 - 40) / -2 =
    // 20.
    if (D.x < 0.0f) tx = static_cast<float>(F.left - G.right) / D.x;
    if (D.x > 0.0f) tx = static_cast<float>(F.right - G.left) / D.x;
    if (D.y < 0.0f) ty = static_cast<float>(F.top - G.bottom) / D.y;
    if (D.y > 0.0f) ty = static_cast<float>(F.bottom - G.top) / D.y;
    // Clear on one axis is clear altogether, so the smaller time wins: direction (1, 1) with 40 x
    // 20 boxes gives times 40 and 20, and a slide of (20, 20).
    const float t = tx < ty ? tx : ty;
    Out = CFPoint(D.x * t, D.y * t);
}

void CBrickFactory::Update(CSprite* pWhich, int Context)
{
    CFPoint& Left = m_MovementLeftOver;
    // The distance left doubles as the state of the slide: (0, 0) means there is nothing to move.
    if (pWhich == GetSprite() && (Left.x != 0.0f || Left.y != 0.0f))
    {
        // The clone was destroyed on the way, so the rest of its path is dropped.
        if (!IsGenerating())
            Left = CFPoint(0.0f, 0.0f);
        else
        {
            // Each axis is limited on its own, so the path can bend: (12, 4) is covered as (5, 4),
            // (5, 0) and (2, 0).
            const CFPoint Step(ClampStep(Left.x), ClampStep(Left.y));
            // The factory stands aside so that it neither blocks nor is pushed by its own brick.
            const CFPoint Home = GetSprite()->m_Position;
            GetSprite()->SetPosition(kOutOfTheWay);
            m_pBrickBeingGenerated->MoveBy(Step, EBrickMove::Hard, 1, nullptr);
            GetSprite()->SetPosition(Home);
            // The full step is taken off whether or not MoveBy could carry it out, so a blocked
            // clone cannot keep the slide going for ever.
            Left.x -= Step.x;
            Left.y -= Step.y;
            // Rounding can leave a tiny remainder, and the end test below needs exact zeros.
            if (std::fabs(Left.x) < kDone) Left.x = 0.0f;
            if (std::fabs(Left.y) < kDone) Left.y = 0.0f;
            // Letting go of the clone is what allows the next hit to generate.
            if (Left.x == 0.0f && Left.y == 0.0f) m_pBrickBeingGenerated.Set(nullptr);
        }
    }
    CBrickBasicDestructible::Update(pWhich, Context);
}

void CBrickFactory::PreMotionUpdate()
{
    CLayeredSprite* pSprite = GetLayeredSprite();
    if (!pSprite) return;
    // The base class's update runs only while no generate sequence is playing, so it does not
    // touch the layer during one. A layer that has disappeared ends the sequence too.
    if (!m_bPlayingGenerateSequence || pSprite->GetNumLayers() == 0)
    {
        m_bPlayingGenerateSequence = 0;
        CBrickBasicDestructible::PreMotionUpdate();
        return;
    }
    CSpriteLayer* pLayer = pSprite->GetLayer(0);
    // The order matters: UpdateOnce is reached only with a sequence that has frames. A missing or
    // empty one ends the animation at once.
    if (!pLayer->m_pSequence || pLayer->m_pSequence->GetTotalFrames() == 0 || pLayer->UpdateOnce())
    {
        const CBrickStyleSheetFactory* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetFactory>();
        // Goes back to the normal look; without a primary sequence the layer keeps what it shows.
        if (CSequence* pPrimary = pStyleSheet ? GetListedSequence(pStyleSheet->m_PrimarySequence) : nullptr)
        {
            pLayer->SetSequence(pPrimary);
            pLayer->SetFraction(0.0f);
        }
        m_bPlayingGenerateSequence = 0;
    }
}

// ---- The shutdown brick -------------------------------------------------------------------------------------------

void CBrickStyleSheetFactoryShutdown::DeclareProperties()
{
    using C = CBrickStyleSheetFactoryShutdown;
    ADD_PROPERTY(C, JNEW CFloatProperty("Shutdown Delay", "seconds", JMEMBER_OFFSET(C, m_ShutdownDelay), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.1f, nullptr, 0.0f, 0.0f, 0.0f));
}

CBrickStyleSheetFactoryShutdown::CBrickStyleSheetFactoryShutdown()
{
    InitializeProperties();
}

CBrickStyleSheetFactoryShutdown::~CBrickStyleSheetFactoryShutdown()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetFactoryShutdown::GetBrickClassInfo()
{
    return CBrickFactoryShutdown::SGetClassInfo();
}

EBrickDestroyed CBrickFactoryShutdown::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    // Runs before the base class's break, so the countdowns start whatever that call answers.
    ShutDownFactories();
    return CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
}

void CBrickFactoryShutdown::ShutDownFactories()
{
    CPlayfield* pPlayfield = GetPlayfield();
    const auto* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetFactoryShutdown>();
    if (!pPlayfield || !pStyleSheet) return;
    const float Delay = pStyleSheet->m_ShutdownDelay;
    // The other shutdown bricks are included, and each of them runs this same search when its own
    // countdown destroys it. This brick is left out because it is already being destroyed.
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(pPlayfield->m_pBricks))
        if (pBrick != this &&
            (pBrick->IsA(CBrickFactory::SGetClassInfo()) || pBrick->IsA(CBrickFactoryShutdown::SGetClassInfo())))
            pBrick->DestroyAfterDelay(Delay);
}
