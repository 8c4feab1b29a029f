// CUILayout: where the game's user interface puts its panels (the general object "UI Layout").
#pragma once

#include "foundation/JString.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "object/Object.h"

// STAND-IN: the layout's three owned sub-layouts (score board, picture panel, message panel) with their editable
// properties, localised labels and fonts and effect chosen by list index are a follow-up of Front end 2. Until then
// this holds the message panel's rectangle and the score board's places, label texts, font names, flash settings
// and the picture panel's place at fixed values beside the play area.
class CUILayout : public CObject
{
    DECLARE_CLASS_INFO(CUILayout)
    static void DeclareProperties();

public:
    CUILayout();
    ~CUILayout() override;

    int m_MessagePanelX = 0;
    int m_MessagePanelY = 0;
    int m_MessagePanelWidth = 0;
    int m_MessagePanelHeight = 0;

    // One label and its value: the label right-aligned at (LabelX, LabelY), the value right-aligned at (X, Y).
    struct SEntry
    {
        const char* pLabel;
        int LabelX, LabelY, X, Y;
    };
    SEntry m_Time = {"Time", 780, 191, 780, 201};
    SEntry m_Score = {"Score", 780, 230, 780, 240};
    SEntry m_Speed = {"Speed", 780, 270, 780, 280};
    SEntry m_Balls = {"Ion Spheres", 780, 309, 780, 319};
    SEntry m_Coins = {"Rings", 780, 348, 780, 358};
    SEntry m_CoinsOnLevel = {"", 680, 348, 680, 358};
    const char* m_pCoinsOnLevelFormat = "%d[PickedUpCount]/5";
    // The top left of the score board's picture panel.
    CPoint m_AdvertisementPosition = CPoint(649, 16);
    CPoint m_RoundNamePrintPosition = CPoint(664, 380);
    CRect m_RoundNameBox = CRect(661, 360, 780, 420);
    const char* m_pLabelFont = "Small Blue";
    const char* m_pNumbersFont = "OCR Monospaced Numbers";
    const char* m_pLevelNameFont = "Megovision";
    // How a changed value flashes: the lit font, the effect sequence at the value plus the offset, for how long.
    const char* m_pHighlightedNumbersFont = "Highlighted Numbers";
    const char* m_pNumberChangedEffect = "Number Changed";
    CPoint m_ChangedEffectOffset = CPoint(-15, 8);
    float m_NumbersFlashDuration = 2.5f;
};
