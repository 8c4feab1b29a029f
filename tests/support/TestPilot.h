// CTestPilot: automated play for tests: steers the ship from the playfield's state as a player would.
#pragma once

class CPlayfield;
class CSprite;

// Called once before each playfield update, it reads the balls, the bricks and the ship, and answers with the
// player's inputs: the mouse goes where the ship should stand under the next ball to come down (aimed so that the
// bounce heads for a brick still to clear), and the fire control is held while a ball rests on the ship or the ship
// carries a gun. It never touches the world itself, so a round plays exactly as a player's inputs would play it.
class CTestPilot
{
public:
    void Steer(CPlayfield* pPlayfield);

    // Where a ball at (X, Y) moving (Vx, Vy) per update (Vy > 0) crosses the height Line, bouncing between the side
    // walls Left and Right (the range its centre may take).
    static float PredictLandingX(float X, float Y, float Vx, float Vy, float Line, float Left, float Right);

private:
    CSprite* ChooseTarget(CPlayfield* pPlayfield);

    CSprite* m_pAimBall = nullptr; // the ball the ship waits for
    CSprite* m_pTarget = nullptr;  // the brick its bounce heads for
    unsigned m_NumAims = 0;        // turns the choice of brick, so that one that cannot be reached is left for others
};
