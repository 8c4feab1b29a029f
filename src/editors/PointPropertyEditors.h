// The editors of points, float points and colours: a spin per component, and for colours a swatch that opens the
// colour picker on the member.
#pragma once

#include "editors/PropertyEditor.h"
#include "frames/ColorProperty.h"
#include "shell/windows/JWindow.h"

class CColor;
class CColorProperty;
class CCommand;
class CFPointProperty;
class CJSpin;
class CPointProperty;

// An "X:" and a "Y:" spin. T is CPointProperty or CFPointProperty.
template <class T> class CPointPropertyEditorTemplate : public CPropertyEditor
{
public:
    CPointPropertyEditorTemplate(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor, CObject* pObject)
        : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pTypedProperty(pProperty)
    {
    }
    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    bool IsUsable() override { return true; }
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;

    T* m_pTypedProperty;
    CJSpin* m_pXSpin = nullptr;
    CJSpin* m_pYSpin = nullptr;
};
typedef CPointPropertyEditorTemplate<CPointProperty> CPointPropertyEditor;
typedef CPointPropertyEditorTemplate<CFPointProperty> CFPointPropertyEditor;

// A swatch filled with a colour it points at; a left press runs its command (when it has one).
class CColorSpot : public CJWindow
{
public:
    CColorSpot(CJWindow* pParent, CColor* pColor, CCommand* pCommand);
    ~CColorSpot() override;
    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;

    CColor* m_pColor;
    CCommand* m_pCommand;
};

// "R:", "G:", "B:" (and "A:" with alpha) spins of 0 to 255, then the swatch.
class CColorPropertyEditor : public CPropertyEditor
{
public:
    CColorPropertyEditor(CColorProperty* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor,
                         CObject* pObject);
    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    bool IsUsable() override { return true; }
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;
    // Opens the picker on the member, modal and centred beside the object editor.
    void OpenColorPicker();

    CColorProperty* m_pTypedProperty;
    CJSpin* m_pRedSpin = nullptr;
    CJSpin* m_pGreenSpin = nullptr;
    CJSpin* m_pBlueSpin = nullptr;
    CJSpin* m_pAlphaSpin = nullptr;
    CColorSpot* m_pSpot = nullptr;
};
