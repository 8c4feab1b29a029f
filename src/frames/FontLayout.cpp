// CFont's text layout: word wrap, lines split at newlines, paragraphs with margins, and the layout cache.
#include "frames/Font.h"

#include "frames/FrameInterface.h"

namespace
{
// A stretch of an 8-bit or 16-bit text, read by index.
class CTextSpan
{
public:
    // Only one of the two pointers is used, and which one decides how the other methods read the
    // text. The span borrows the characters: the string must outlive it and stay unchanged while
    // it is in use.
    explicit CTextSpan(const CJString& Text)
        : m_pNarrow(Text.IsUnicode() ? nullptr : Text.GetpChars()),
          m_pWide(Text.IsUnicode() ? Text.GetpWideChars() : nullptr), m_Length(Text.GetLen())
    {
    }
    // The cast keeps a narrow character above 127 a small positive code: byte 0xE9 gives 233, not
    // a huge value from sign extension where char is signed.
    unsigned At(int Index) const { return m_pWide ? m_pWide[Index] : static_cast<unsigned char>(m_pNarrow[Index]); }
    int GetLength() const { return m_Length; }
    CTextSpan From(int Start) const
    {
        CTextSpan Rest(*this);
        if (m_pWide)
            Rest.m_pWide += Start;
        else
            Rest.m_pNarrow += Start;
        Rest.m_Length -= Start;
        return Rest;
    }
    CTextSpan Left(int Count) const
    {
        CTextSpan Part(*this);
        Part.m_Length = Count;
        return Part;
    }
    CJString ToString() const { return m_pWide ? CJString(m_pWide, m_Length) : CJString(m_pNarrow, m_Length); }
    void AppendTo(CJString* pText, int Count) const
    {
        if (m_pWide)
            pText->Append(m_pWide, Count);
        else
            pText->Append(m_pNarrow, Count);
    }
    // The position of the next newline from Start, or the length.
    int FindLineEnd(int Start) const
    {
        while (Start < m_Length && At(Start) != '\n')
            ++Start;
        return Start;
    }

private:
    const char* m_pNarrow;
    const u16* m_pWide;
    int m_Length;
};

// The width of a stretch: codes 0 to 19 measure nothing.
unsigned MeasureSpan(CFont* pFont, const CTextSpan& Span, int Start, int Count)
{
    unsigned Width = 0;
    for (int i = Start; i < Start + Count; ++i)
        Width += static_cast<unsigned>(pFont->GetLetterWidth(Span.At(i)));
    return Width;
}

void TrimLineEnd(CJString* pLine)
{
    int Length = pLine->GetLen();
    while (Length > 0)
    {
        const int Char = pLine->GetAt(Length - 1);
        if (Char != '\t' && Char != ' ' && Char != '\r' && Char != '\n') break;
        --Length;
    }
    if (Length < pLine->GetLen()) *pLine = pLine->Mid(0, Length);
}

// Returns how many characters the line uses up, including the space or newline that ends it, while
// pLine, if given, receives the line with trailing blanks cut off. With letters and spaces 10 wide
// and a Width of 75, "one two three" gives 4 and the line "one": "two " would bring the sum to 80.
// A result of 0 means that the text is empty or nothing could be taken.
int WrapSpan(CFont* pFont, const CTextSpan& Text, unsigned Width, CJString* pLine, bool BreakWords)
{
    if (pLine) pLine->Empty();
    const int Length = Text.GetLength();
    int Position = 0;
    int Taken = 0;
    unsigned Used = 0;
    bool bNewlineSeen = false;
    while (Position < Length)
    {
        // A word runs up to and including the next space or newline.
        int End = Position;
        while (End < Length && Text.At(End) != ' ' && Text.At(End) != '\n')
            ++End;
        bool bEndsWithNewline = false;
        if (End < Length)
        {
            bEndsWithNewline = Text.At(End) == '\n';
            bNewlineSeen = bNewlineSeen || bEndsWithNewline;
            ++End;
        }
        const unsigned WordWidth = MeasureSpan(pFont, Text, Position, End - Position - (bEndsWithNewline ? 1 : 0));
        // A line must stay narrower than Width; a word that would fill it exactly goes to the next
        // line.
        if (Used + WordWidth >= Width) break;
        if (pLine) Text.From(Position).AppendTo(pLine, End - Position);
        Taken += End - Position;
        Position = End;
        Used += WordWidth;
        if (bEndsWithNewline) break;
    }
    if (Taken == 0 && !bNewlineSeen && BreakWords)
    {
        // The first word alone is too wide: as many of its characters as fit.
        while (Taken < Length)
        {
            // Used starts at 0 in this loop, since no word was taken. With letters 10 wide and a
            // Width of 25, two are taken; a Width of 10 takes none, and the callers' loops end on
            // that 0 instead of running forever.
            const unsigned CharWidth = static_cast<unsigned>(pFont->GetLetterWidth(Text.At(Taken)));
            if (Used + CharWidth >= Width) break;
            Used += CharWidth;
            ++Taken;
        }
        if (pLine) Text.AppendTo(pLine, Taken);
    }
    if (pLine) TrimLineEnd(pLine);
    return Taken;
}

// Skips at most Limit spaces from *pPosition.
void SkipLeadingSpaces(const CTextSpan& Text, int* pPosition, int Limit)
{
    for (int Skipped = 0; Skipped < Limit && *pPosition < Text.GetLength() && Text.At(*pPosition) == ' '; ++Skipped)
        ++*pPosition;
}

struct SParagraphArgs
{
    // The First values hold for the first line, the Next values for all later ones; the margins
    // are taken off Width. Align 1 centres, 2 sets to the right, anything else to the left. The
    // order of the fields matters: callers fill them by position, and UpdateLayoutIfNeeded does so
    // from Params 0 to 7.
    int Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight;
};

// The line loop of a paragraph: draws when pDest is given, measures right edges when asked; the number of lines.
int LayParagraph(CFont* pFont, CFrameInterface* pDest, int x, int* pY, const CTextSpan& Text,
                 const SParagraphArgs& Args, unsigned* pMaxRight, unsigned* pLastRight)
{
    int Left = Args.FirstLeft;
    int Align = Args.Align;
    // With a Width of 200, a FirstLeft of 20 and the other margins 0, the first line has 180 and
    // the following ones 200, so a word too wide for 180 is moved down whole rather than broken.
    int Available = Args.Width - Args.FirstLeft - Args.FirstRight;
    const int NextAvailable = Args.Width - Args.NextLeft - Args.NextRight;
    int Height = 0;
    int Lines = 0;
    int Position = 0;
    int SpaceLimit = Text.GetLength();
    unsigned Right = 0;
    CJString Line;
    for (;;)
    {
        SkipLeadingSpaces(Text, &Position, SpaceLimit);
        // Words are broken only when the following lines are no wider than this one.
        const bool bBreakWords = static_cast<unsigned>(Available) >= static_cast<unsigned>(NextAvailable);
        const int Taken = WrapSpan(pFont, Text.From(Position), static_cast<unsigned>(Available), &Line, bBreakWords);
        const int LineHeight = pFont->GetLineHeight();
        if (Taken > 0)
        {
            Position += Taken;
            // The next line drops at most as many leading spaces as this line took characters:
            // after a line of 4, a run of 6 spaces loses 4 and keeps 2.
            SpaceLimit = Taken;
            if (pDest)
            {
                // DrawText gets the point that Align refers to: with x 10, Left 20 and Available
                // 180 that is 30 for left, 120 for centred and 210 for right-aligned text.
                int LineX = x + Left;
                if (Align == 1)
                    LineX += static_cast<int>(static_cast<unsigned>(Available) / 2);
                else if (Align == 2)
                    LineX += Available;
                pFont->DrawText(pDest, LineX, *pY + Height, Line, Align, 0);
            }
            if (pMaxRight || pLastRight)
            {
                const unsigned LineWidth = static_cast<unsigned>(pFont->GetTextWidth(Line, -1));
                if (Align == 1)
                    Right = static_cast<unsigned>(Left) + (static_cast<unsigned>(Available) + LineWidth) / 2;
                else if (Align == 2)
                    Right = static_cast<unsigned>(Left + Available);
                else
                    Right = static_cast<unsigned>(Left) + LineWidth;
            }
        }
        else
        {
            if (!bBreakWords) // a word too wide for an indented first line starts on the next line
            {
                // Counts an empty line. This can happen only on the first pass, because from then
                // on Available equals NextAvailable and words may be broken; that is what lets the
                // loop end.
                ++Lines;
                Height += LineHeight + Args.LineGap;
                if (pMaxRight && Right > *pMaxRight) *pMaxRight = Right;
                if (pLastRight) *pLastRight = Right;
                Left = Args.NextLeft;
                Align = Args.NextAlign;
                Available = NextAvailable;
                continue;
            }
            break;
        }
        ++Lines;
        // The gap is added below the last line too: three lines of height 12 with a gap of 2 move
        // *pY by 42.
        Height += LineHeight + Args.LineGap;
        if (pMaxRight && Right > *pMaxRight) *pMaxRight = Right;
        if (pLastRight) *pLastRight = Right;
        Left = Args.NextLeft;
        Align = Args.NextAlign;
        Available = NextAvailable;
    }
    *pY += Height;
    return Lines;
}

// Word-wrapped lines within Width, the first IndentLines (0: every line) moved right by Indent; the total height.
// A null pDest measures only.
int DrawWrappedSpan(CFont* pFont, CFrameInterface* pDest, int x, int y, const CTextSpan& Span, int Width, int Indent,
                    int IndentLines, int LineGap, int Align)
{
    int Height = 0;
    int Position = 0;
    int SpaceLimit = Span.GetLength();
    CJString Line;
    for (;;)
    {
        SkipLeadingSpaces(Span, &Position, SpaceLimit);
        const int Taken = WrapSpan(pFont, Span.From(Position), static_cast<unsigned>(Width - Indent), &Line, true);
        // Zero marks the end of the text, but also a width too small for a single letter. A
        // newline on its own still takes one character, so a blank line keeps its height.
        if (Taken == 0) break;
        Position += Taken;
        SpaceLimit = Taken;
        if (pDest) pFont->DrawText(pDest, x + Indent, y + Height, Line, Align, 0);
        Height += pFont->GetLineHeight() + LineGap;
        // With IndentLines 2 the count drops to 1 and then 0, and the indent ends after the second
        // line; a count of 0 from the start is never lowered, so every line is indented.
        if (IndentLines != 0 && --IndentLines == 0) Indent = 0;
    }
    return Height;
}
} // namespace

int CFont::WrapLine(const CJString& Text, unsigned Width, CJString* pLine, bool BreakWords)
{
    return WrapSpan(this, CTextSpan(Text), Width, pLine, BreakWords);
}

int CFont::DrawMultiLineText(CFrameInterface* pDest, int x, int y, const char* Text, int LineGap, int Align, int* pEndY)
{
    return DrawMultiLineText(pDest, x, y, CJString(Text), LineGap, Align, pEndY);
}

int CFont::DrawMultiLineText(CFrameInterface* pDest, int x, int y, const CJString& Text, int LineGap, int Align,
                             int* pEndY)
{
    const CTextSpan Span(Text);
    int Lines = 0;
    int Position = 0;
    // Lines are not wrapped here. A newline at the very end opens no further line, so an "a"
    // followed by a newline draws one line, and an empty text draws none.
    while (Position < Span.GetLength())
    {
        const int End = Span.FindLineEnd(Position);
        // A text of one line (every button's caption) is drawn as it is, without a copy.
        if (Position == 0 && End >= Span.GetLength())
            DrawText(pDest, x, y, Text, Align, 0);
        else
            DrawText(pDest, x, y, Span.From(Position).Left(End - Position).ToString(), Align, 0);
        ++Lines;
        y += GetLineHeight() + LineGap;
        if (End >= Span.GetLength()) break;
        Position = End + 1;
    }
    if (pEndY) *pEndY = y;
    return Lines;
}

int CFont::DrawWrappedText(CFrameInterface* pDest, int x, int y, const char* Text, int Width, int LineGap, int Align)
{
    return DrawWrappedText(pDest, x, y, CJString(Text), Width, LineGap, Align);
}

int CFont::DrawWrappedText(CFrameInterface* pDest, int x, int y, const CJString& Text, int Width, int LineGap,
                           int Align)
{
    return DrawWrappedSpan(this, pDest, x, y, CTextSpan(Text), Width, 0, 0, LineGap, Align);
}

int CFont::DrawIndentedWrappedText(CFrameInterface* pDest, int x, int y, const char* Text, int Width, int Indent,
                                   int IndentLines, int LineGap, int Align)
{
    const CJString String(Text);
    return DrawWrappedSpan(this, pDest, x, y, CTextSpan(String), Width, Indent, IndentLines, LineGap, Align);
}

int CFont::DrawParagraph(CFrameInterface* pDest, int x, int* pY, const char* Text, int Width, int LineGap, int Align,
                         int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight)
{
    return DrawParagraph(pDest, x, pY, CJString(Text), Width, LineGap, Align, FirstLeft, FirstRight, NextAlign,
                         NextLeft, NextRight);
}

int CFont::DrawParagraph(CFrameInterface* pDest, int x, int* pY, const CJString& Text, int Width, int LineGap,
                         int Align, int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight)
{
    const SParagraphArgs Args{Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight};
    return LayParagraph(this, pDest, x, pY, CTextSpan(Text), Args, nullptr, nullptr);
}

int CFont::DrawMultiLineTextInRect(CFrameInterface* pDest, int x, int y, const char* Text, int Width, int LineGap,
                                   int Align, int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight)
{
    return DrawMultiLineTextInRect(pDest, x, y, CJString(Text), Width, LineGap, Align, FirstLeft, FirstRight, NextAlign,
                                   NextLeft, NextRight);
}

int CFont::DrawMultiLineTextInRect(CFrameInterface* pDest, int x, int y, const CJString& Text, int Width, int LineGap,
                                   int Align, int FirstLeft, int FirstRight, int NextAlign, int NextLeft, int NextRight)
{
    const SParagraphArgs Args{Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight};
    const CTextSpan Span(Text);
    int Lines = 0;
    int Position = 0;
    for (;;)
    {
        const int End = Span.FindLineEnd(Position);
        // Each stretch between newlines is a paragraph of its own and begins again with the First
        // margins. y is the local copy that LayParagraph moves down; the caller learns only the
        // line count.
        Lines += LayParagraph(this, pDest, x, &y, Span.From(Position).Left(End - Position), Args, nullptr, nullptr);
        if (End >= Span.GetLength()) break;
        Position = End + 1;
    }
    return Lines;
}

int CFont::MeasureParagraph(const char* Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                            int NextAlign, int NextLeft, int NextRight, unsigned* pMaxRight, unsigned* pLastRight)
{
    return MeasureParagraph(CJString(Text), Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft,
                            NextRight, pMaxRight, pLastRight);
}

// *pMaxRight is only ever raised, so the caller must set it to a start value such as 0 and can
// measure several paragraphs into it; *pLastRight is overwritten by each line. Either pointer may
// be null. If no line is laid, both stay as they were.
int CFont::MeasureParagraph(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                            int NextAlign, int NextLeft, int NextRight, unsigned* pMaxRight, unsigned* pLastRight)
{
    const SParagraphArgs Args{Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight};
    int y = 0;
    return LayParagraph(this, nullptr, 0, &y, CTextSpan(Text), Args, pMaxRight, pLastRight);
}

// One layout is remembered. It is reused only for the same string object with unchanged contents
// and the same eight parameters; comparing with the copy in m_LayoutText catches a string edited
// in place. The font's own letter widths and line height are not compared; a null m_pLayoutText
// forces a new layout.
void CFont::UpdateLayoutIfNeeded(const CJString& Text, const s32 Params[8])
{
    bool bSame = m_pLayoutText && m_pLayoutText == &Text && Text == m_LayoutText;
    for (int i = 0; bSame && i < 8; ++i)
        bSame = m_LayoutParams[i] == Params[i];
    if (bSame) return;
    m_pLayoutText = &Text;
    for (int i = 0; i < 8; ++i)
        m_LayoutParams[i] = Params[i];
    m_LayoutMaxRight = 0;
    m_LayoutLastRight = 0;
    m_LayoutLines = 0;
    m_LayoutText = Text;
    const SParagraphArgs Args{Params[0], Params[1], Params[2], Params[3], Params[4], Params[5], Params[6], Params[7]};
    const CTextSpan Span(m_LayoutText);
    int Position = 0;
    for (;;)
    {
        const int End = Span.FindLineEnd(Position);
        int y = 0;
        m_LayoutLines += LayParagraph(this, nullptr, 0, &y, Span.From(Position).Left(End - Position), Args,
                                      &m_LayoutMaxRight, &m_LayoutLastRight);
        if (End >= Span.GetLength()) break;
        Position = End + 1;
    }
    // Here the gap counts only between lines: three lines of height 12 with a gap of 2 give 40.
    m_LayoutHeight = GetLineHeight() * m_LayoutLines + Args.LineGap * (m_LayoutLines - 1);
}

// The four GetLayout methods share this cached layout, so asking for all of them with the same
// arguments lays the text out once. The order of Params must match that of SParagraphArgs.
int CFont::GetLayoutHeight(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                           int NextAlign, int NextLeft, int NextRight)
{
    const s32 Params[8] = {Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight};
    UpdateLayoutIfNeeded(Text, Params);
    return m_LayoutHeight;
}

int CFont::GetLayoutLineCount(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                              int NextAlign, int NextLeft, int NextRight)
{
    const s32 Params[8] = {Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight};
    UpdateLayoutIfNeeded(Text, Params);
    return m_LayoutLines;
}

unsigned CFont::GetLayoutWidth(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                               int NextAlign, int NextLeft, int NextRight)
{
    const s32 Params[8] = {Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight};
    UpdateLayoutIfNeeded(Text, Params);
    return m_LayoutMaxRight;
}

unsigned CFont::GetLayoutLastLineRight(const CJString& Text, int Width, int LineGap, int Align, int FirstLeft,
                                       int FirstRight, int NextAlign, int NextLeft, int NextRight)
{
    const s32 Params[8] = {Width, LineGap, Align, FirstLeft, FirstRight, NextAlign, NextLeft, NextRight};
    UpdateLayoutIfNeeded(Text, Params);
    return m_LayoutLastRight;
}

int CFont::GetTextHeight(const CJString& Text, int LineGap)
{
    return (Text.CountChar('\n') + 1) * (GetLineHeight() + LineGap);
}

unsigned CFont::GetMaxLineWidth(const CJString& Text)
{
    const CTextSpan Span(Text);
    unsigned Widest = 0;
    int Position = 0;
    while (Position < Span.GetLength())
    {
        const int End = Span.FindLineEnd(Position);
        const unsigned Width = MeasureSpan(this, Span, Position, End - Position);
        if (Width > Widest) Widest = Width;
        Position = End + 1;
    }
    return Widest;
}

CJString CFont::WordWrap(const CJString& Text, int Width)
{
    const CTextSpan Span(Text);
    CJString Result;
    if (Text.IsUnicode()) Result.ConvertToUnicode();
    int Position = 0;
    for (;;)
    {
        const CTextSpan Rest = Span.From(Position);
        const int Taken = WrapSpan(this, Rest, static_cast<unsigned>(Width), nullptr, true);
        if (Taken == 0) break;
        int Keep = Taken;
        // The space or newline that ended the line is cut and one newline put in its place, unless
        // the text ends there. With letters 10 wide and a Width of 45, "one two" becomes "one", a
        // newline and "two".
        while (Keep > 0 && (Rest.At(Keep - 1) == ' ' || Rest.At(Keep - 1) == '\n'))
            --Keep;
        Rest.AppendTo(&Result, Keep);
        Position += Taken;
        if (Position < Span.GetLength()) Result += "\n";
    }
    return Result;
}

CJString CFont::FitWithEllipsis(const CJString& Text, int Width)
{
    if (GetTextWidth(Text) <= Width) return Text;
    // A longer start is never narrower: the longest that fits is found by halving.
    const int Room = Width - GetTextWidth("...");
    // Fits is the longest start known to fit, TooWide one known not to. 0 is taken as fitting
    // without a test, so a very small Width still gives the dots.
    int Fits = 0, TooWide = Text.GetLen();
    while (TooWide - Fits > 1)
    {
        // The condition picks which bound takes Count. For ten letters 10 wide, dots 10 wide each
        // and a Width of 75, Room is 45 and Count runs 5, 2, 3, 4; Fits ends at 4, and the result
        // is 70 wide.
        const int Count = (Fits + TooWide) / 2;
        (GetTextWidth(Text, Count) <= Room ? Fits : TooWide) = Count;
    }
    CJString Fitted = Text.Mid(0, Fits);
    Fitted.TrimRight();
    Fitted += "...";
    return Fitted;
}

int CFont::CountWrappedLines(const char* Text, int Width)
{
    // Kept in a local, because the span points into it for the whole loop.
    const CJString String(Text);
    const CTextSpan Span(String);
    int Lines = 0;
    int Position = 0;
    while (Position < Span.GetLength())
    {
        const int Taken = WrapSpan(this, Span.From(Position), static_cast<unsigned>(Width), nullptr, true);
        if (Taken == 0) break;
        ++Lines;
        Position += Taken;
    }
    return Lines;
}
