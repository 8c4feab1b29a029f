// The program entry.
#include <cstdio>

int main()
{
    std::puts("Tavolin: a ball-and-brick action game (the engine is being built; nothing to play yet).");
    return 0;
}
