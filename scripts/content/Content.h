// The content tool's generators and the helpers that write engine assets: each generator draws or synthesises its
// assets and writes them below the data root, which the tool sets to its output folder.
#pragma once

#include <string>
#include <vector>

class CBrickLayout;
class CContentCanvas;
class CObject;

// Build options of a frame of the frame list (its object file "<name>.txt" beside the image).
struct SFrameOptions
{
    bool bRunLength = true;   // translucency needs it; textures that wrap and pictures drawn opaque do without
    bool bRLEAllCopy = false; // skin corner masks: every pixel its own copy, so the texture shows through
    bool bCropColour0 = true;
    bool bCentreHotSpot = false;
    bool bDither = true;
};

// Build options of a sequence (its "Properties.txt").
struct SSequenceOptions
{
    float FramesPerSecond = 15.f;
    bool bCentreHotSpot = true;
    bool bRunLength = true;
    bool b8BitAlpha = true;
    bool bCropColour0 = true;
    bool bDither = true;
};

// Writes Path + ".TGA" and the stand-alone frame's object file Path + ".txt". False (reported) on failure.
bool WriteFrame(const std::string& Path, const CContentCanvas& Picture, const SFrameOptions& Options);
// Writes Folder/-Name/ with one numbered TGA per picture and the "Properties.txt" of the sequence.
bool WriteSequence(const std::string& Folder, const std::string& Name, const std::vector<const CContentCanvas*>& Frames,
                   const SSequenceOptions& Options);
// Saves an object in the engine's text form below the data root. False (reported) on failure.
bool WriteObject(CObject* pObject, const std::string& Path);
// Writes a text file (object text, style sheets, notes) below the data root. False (reported) on failure.
bool WriteTextFile(const std::string& Path, const std::string& Text);
// The "Music Tracks" lines of a background's text: Song (a piece of "Music/") on all three tracks of the music mixer,
// so that play keeps one piece whatever its pace, and the cross-fade into it.
std::string BackgroundMusic(const std::string& Song);

// The generators, in the order the tool runs them (the skin theme names frames and fonts written before it).
bool MakeMusic();
bool MakeJingles();
// TitleFace: the bold face the title is lettered in (from fonts-dejavu-core).
bool MakeSplash(const std::string& TitleFace);
bool MakeSpinner();
bool MakeCursors();
bool MakeFonts();
bool MakeSkin();
// TitleFace: the bold face of the screens' titles.
bool MakeRoundContent(const std::string& TitleFace);
bool MakeBricks();
bool MakeActiveBricks();
bool MakeMoreBricks();
bool MakeBalls();
bool MakeEffects();
bool MakeScripted();
bool MakePowerUps(const std::string& LetterFace);
bool MakeShip();
bool MakeRoundFiles();
// The campaign's first rounds, once the "Coin" style sheet exists; each round's thumbnail as the game captures it.
bool MakeFirstRounds();
bool MakeCuriousBricksRound();
bool CaptureRoundThumbnail(CBrickLayout* pLayout);
bool MakeFrontEnd();
bool MakeSpecialBalls();
bool MakeFrontEnd3();
bool MakeFrontEnd2();
// Runs last: the standard set lists every numbered round written before it.
bool MakeRoundSets();
bool MakeTutorial();
bool MakeCampaign();
// LetterFace: the face the capsules are lettered in.
bool MakeGame6(const std::string& LetterFace);
bool MakeAttract();
bool MakeLevelEditor();
bool MakeEditors2();
bool MakeRoundMenus();
bool MakePolygonTool();
bool MakeEditorButtons();
// Runs last: the standard set lists every numbered round written before it.
bool MakeRoundSets();
bool MakeTutorial();
