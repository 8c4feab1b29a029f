// CScoreboardAdvertisement: the 144 x 146 picture panel at the top of the score board, turning from one picture to
// the next through six vertical strips.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"

class CFrame;
class CFrameInterface;

class CScoreboardAdvertisement
{
public:
    static constexpr int kWidth = 144;
    static constexpr int kHeight = 146;
    // Numbered pictures read from the distribution's keys stop here.
    static constexpr int kMaxAdditional = 32;

    // Loads the pictures of Folder; null: of the application folder.
    explicit CScoreboardAdvertisement(const char* Folder = nullptr);
    ~CScoreboardAdvertisement();
    CScoreboardAdvertisement(const CScoreboardAdvertisement&) = delete;
    CScoreboardAdvertisement& operator=(const CScoreboardAdvertisement&) = delete;

    // "ChannelB.jpg" and the numbered pictures of the application folder, then the "Advertisement" frames.
    void LoadPictures();
    // A JPEG of the folder by its base name (any letter case); false for names with folders, files
    // that do not read and pictures beyond 4096 x 4096.
    bool LoadPicture(const char* Name);
    // Appends a 144 x 146 copy: a larger picture cropped around its middle, a smaller one centred on black.
    void AddPicture(CFrame* pSource);
    // Runs the rotation and the transition; the part of the panel whose picture changed (empty when none), of which
    // the game is told too.
    CRect Update(float Seconds);
    void Draw(CFrameInterface* pDest);
    // Whether Draw sets every pixel of Area opaquely (a picture is shown over the whole of it): what lies under it
    // need not be drawn.
    bool Covers(const CRect& Area) const;
    void NextPicture();

    void SetPosition(const CPoint& Position) { m_Position = Position; }
    u32 GetNumPictures() const { return m_Pictures.GetNumItems(); }
    int GetCurrent() const { return m_Current; }
    float GetTransition() const { return m_Transition; }

private:
    void DeletePictures();
    void Invalidate(const CRect& Area);

    float m_Transition = 0.0f;
    float m_TimeLeft = 10.0f;
    int m_Current = 0;
    int m_Previous = 0;
    CArrayPOD<CFrame*> m_Pictures;
    CPoint m_Position = CPoint(649, 16);
    CJString m_Folder;
};
