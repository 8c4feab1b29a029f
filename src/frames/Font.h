// CFont: a named text style (face, size, colour, blit type, capitals) that renders each character once into a
// cached letter frame and draws, measures and lays out text from those letters.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"
#include "frames/Color.h"
#include "object/Object.h"

class CBlitType;
class CFrame;
class CFrameInterface;
class CFreeTypeFontFace;
class CProperty;

// Alignment codes of every drawing operation: 0 left edge at x, 1 centred on x, 2 right edge at x; others act as 0.
class CFont : public CObject
{
    DECLARE_CLASS_INFO(CFont)
    static void DeclareProperties();

public:
    CFont();
    // A freed font stops being the default font.
    ~CFont() override;

    // The default font of new windows (the toolkit's); null until one is set.
    static CFont* GetDefaultFont() { return s_pDefaultFont; }
    static void SetDefaultFont(CFont* pFont) { s_pDefaultFont = pFont; }

    void AddCustomEditors(CObjectEditor* pEditor) override;

    // The letter of a character, rendered on first use and owned by the font; null when it cannot be rendered.
    virtual CFrame* GetLetter(unsigned int Code);
    CFrame* GetLetter(unsigned short Code) { return GetLetter(static_cast<unsigned int>(Code)); }
    CFrame* GetLetter(char Code) { return GetLetter(static_cast<unsigned int>(static_cast<unsigned char>(Code))); }
    // Forgets the height, closes the face and deletes every letter; the cache keeps its size.
    virtual void ClearLetterCache();
    virtual void SetFontFamily(int Index);

    // Null for codes 0 to 19.
    CFrame* GetLetterIfPrintable(unsigned int Code);
    int GetLetterWidth(unsigned int Code);
    // The ascender height (letter height without descenders).
    int GetHeight();
    int GetLineHeight();
    // The point size rounded to the nearest whole number, halves away from zero.
    int GetPointSize() const;
    // Codes 0 to 19 measure nothing; MaxChars -1 measures the whole text.
    int GetTextWidth(const CJString& Text, int MaxChars = -1);
    int GetTextWidth(const char* Text, int MaxChars = -1);
    int GetTextWidth(const unsigned short* Text, int MaxChars = -1);
    int CountPrintableChars(const CJString& Text);
    // FixedWidthChar above 19 draws every letter centred in a cell as wide as that character's letter.
    void DrawText(CFrameInterface* pDest, int x, int y, const CJString& Text, int Align = 0, int FixedWidthChar = 0);
    void DrawText(CFrameInterface* pDest, int x, int y, const char* Text, int Align = 0, int FixedWidthChar = 0);
    void DrawNumber(CFrameInterface* pDest, int x, int y, int Value, int Align);
    void SetPointSize(float Size);
    void SetGenerateAllCaps(bool bAllCaps);
    // Keeps the letters: they do not depend on the blit type. An index outside the list keeps the blit type.
    void SetBlitType(int Index);
    CBlitType* GetBlitType() const { return m_pBlitType; }
    bool IsUnderlined() const { return m_bUnderline != 0; }
    // Grows each time any font deletes its letters: drawing recorded before then may name letters that are gone.
    static u32 GetLettersGeneration() { return s_LettersGeneration; }
    // Reads the font's properties from their text form; true.
    bool LoadFromText(const CJString& Text);
    // Scales from the size the font had before its first scaling.
    void ScalePointSize(float Factor);
    void ClearTextBackground(CFrameInterface* pDest, int x, int y, const char* Text, int Align);
    void ClearNumberBackground(CFrameInterface* pDest, int x, int y, int Value, int Align);
    // The greatest bottom of the opaque area of the letters of the text; 0 for an empty text.
    int GetMaxLetterBottom(const char* Text);
    int GetMaxLetterBottom(const CJString& Text);

    // Text layout over several lines.
    // The characters of Text that make its first line within Width (unsigned), whole words while they fit; the line
    // without its trailing blanks in *pLine (may be null). BreakWords cuts a first word too wide for the width.
    int WrapLine(const CJString& Text, unsigned Width, CJString* pLine, bool BreakWords);
    // Lines split at newlines; the number of lines, the y below the last in *pEndY.
    int DrawMultiLineText(CFrameInterface* pDest, int x, int y, const CJString& Text, int LineGap, int Align,
                          int* pEndY = nullptr);
    int DrawMultiLineText(CFrameInterface* pDest, int x, int y, const char* Text, int LineGap, int Align,
                          int* pEndY = nullptr);
    // Word-wrapped within Width; the total height. A null pDest measures only.
    int DrawWrappedText(CFrameInterface* pDest, int x, int y, const CJString& Text, int Width, int LineGap, int Align);
    int DrawWrappedText(CFrameInterface* pDest, int x, int y, const char* Text, int Width, int LineGap, int Align);
    // The first IndentLines lines (0: every line) indented by Indent.
    int DrawIndentedWrappedText(CFrameInterface* pDest, int x, int y, const char* Text, int Width, int Indent,
                                int IndentLines, int LineGap, int Align);
    // One paragraph with its first-line and following-line margins; the number of lines, *pY moved below it.
    int DrawParagraph(CFrameInterface* pDest, int x, int* pY, const CJString& Text, int Width, int LineGap, int Align,
                      int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight);
    int DrawParagraph(CFrameInterface* pDest, int x, int* pY, const char* Text, int Width, int LineGap, int Align,
                      int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight);
    // Each newline starts a paragraph; the total number of lines.
    int DrawMultiLineTextInRect(CFrameInterface* pDest, int x, int y, const CJString& Text, int Width, int LineGap,
                                int Align, int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight);
    int DrawMultiLineTextInRect(CFrameInterface* pDest, int x, int y, const char* Text, int Width, int LineGap,
                                int Align, int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight);
    // DrawParagraph's lines without drawing, with the greatest and the last right edge of a line.
    int MeasureParagraph(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                         int NextAlign, int NextLeft, int NextRight, unsigned* pMaxRight, unsigned* pLastRight);
    int MeasureParagraph(const char* Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                         int NextAlign, int NextLeft, int NextRight, unsigned* pMaxRight, unsigned* pLastRight);
    // The measures of DrawMultiLineTextInRect, kept for the last text and arguments asked about.
    int GetLayoutHeight(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                        int NextAlign, int NextLeft, int NextRight);
    int GetLayoutLineCount(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                           int NextAlign, int NextLeft, int NextRight);
    unsigned GetLayoutWidth(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                            int NextAlign, int NextLeft, int NextRight);
    unsigned GetLayoutLastLineRight(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft,
                                    int FirstRight, int NextAlign, int NextLeft, int NextRight);
    // (newlines + 1) x (line height + LineGap).
    int GetTextHeight(const CJString& Text, int LineGap);
    unsigned GetMaxLineWidth(const CJString& Text);
    CJString WordWrap(const CJString& Text, int Width);
    // Text whole when it is no wider than Width; else its longest start that fits beside "...", blanks at its end
    // dropped, ended with "..." (only "..." when nothing else fits).
    CJString FitWithEllipsis(const CJString& Text, int Width);
    int CountWrappedLines(const char* Text, int Width);

    // The "OriginalPointSize" dynamic property, kept by ScalePointSize.
    static CProperty* GetOriginalPointSizeProperty();

    CFreeTypeFontFace* m_pFace = nullptr;
    CFrame** m_ppFrameCache = nullptr;
    u32 m_TotalFramesInCache = 0;
    s32 m_HeightWithoutDecenders = 0;
    CBlitType* m_pBlitType = nullptr;
    s32 m_BlitTypeIndex = 0;
    float m_PointSize = 12.0f;
    s32 m_FontFamily = -1; // outside the face list: the default face
    u32 m_bAllCaps = 0;
    u32 m_bUnderline = 0;
    CColor m_Color{255, 255, 255, 255};
    const CJString* m_pLayoutText = nullptr;
    CJString m_LayoutText;
    s32 m_LayoutParams[8] = {};
    s32 m_LayoutHeight = 0;
    s32 m_LayoutLines = 0;
    u32 m_LayoutMaxRight = 0;
    u32 m_LayoutLastRight = 0;
    u32 m_CacheCapacity = 0; // entries allocated for the letter cache, m_TotalFramesInCache of them in use

protected:
    // The face file of the font's family, falling back to the default face when the family is not listed.
    CJString GetFaceFileName();
    // The letter's last steps: run-length compression and the change to the game's depth.
    static void FilterLetter(CFrame* pLetter);
    void DeleteLetters();

private:
    static CFont* s_pDefaultFont;
    static u32 s_LettersGeneration;
    // The layout cache: recomputes unless Text (same object and characters) and the arguments are those measured.
    void UpdateLayoutIfNeeded(const CJString& Text, const s32 Params[8]);
};

// The name of the default face, what "Font Family" falls back to.
extern const char* const g_DefaultFontFace;
