// The pictures of the new-game menu: the padlock over a locked check point and the coin of the ring markers.
#include "Content.h"
#include "ContentCanvas.h"

#include <cmath>

namespace
{
// A padlock: a grey shackle over a golden body with a dark keyhole, on a transparent 40 x 48 picture.
CContentCanvas DrawPadlock()
{
    CContentCanvas Lock(40, 48);
    agg::path_storage Outer = RoundedRectangle(9, 4, 31, 30, 11);
    Lock.Stroke(Outer, 5.0, Rgb(170, 174, 184));
    agg::path_storage Body = RoundedRectangle(4, 20, 36, 46, 4);
    Lock.Fill(Body, [](double, double y) { return Mix(Rgb(250, 210, 90), Rgb(176, 120, 30), (y - 20) / 26); });
    Lock.Stroke(Body, 1.5, Rgb(96, 64, 16));
    agg::path_storage Hole = Circle(20, 30, 4);
    Lock.Fill(Hole, Rgb(40, 28, 10));
    agg::path_storage Slot = Rectangle(18.5, 30, 21.5, 39);
    Lock.Fill(Slot, Rgb(40, 28, 10));
    return Lock;
}

// A gold coin with a rim and a highlight, 18 x 18.
CContentCanvas DrawCoin()
{
    CContentCanvas Coin(18, 18);
    agg::path_storage Face = Circle(9, 9, 8);
    Coin.Fill(Face, [](double x, double y) {
        const double d = std::hypot(x - 6.5, y - 6.5) / 11.0;
        return Mix(Rgb(255, 240, 150), Rgb(200, 140, 20), static_cast<float>(d));
    });
    Coin.Stroke(Face, 1.2, Rgb(120, 80, 10));
    agg::path_storage Inner = Circle(9, 9, 4.5);
    Coin.Stroke(Inner, 1.0, Rgb(150, 100, 15, 200));
    return Coin;
}
} // namespace

bool MakeRoundMenus()
{
    const CContentCanvas Lock = DrawPadlock();
    const CContentCanvas Coin = DrawCoin();
    return WriteSequence("Resources/Menus", "Locked Checkpoint", {&Lock}, SSequenceOptions()) &&
           WriteSequence("Resources/Menus", "Coin", {&Coin}, SSequenceOptions());
}
