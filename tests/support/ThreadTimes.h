// The calling thread's time on a processor and its waits for one, as the scheduler counts them.
#pragma once

struct SThreadTimes
{
    double Running = 0; // seconds on a processor
    double Waiting = 0; // seconds ready to run while other threads had the processors
};

// The calling thread's totals so far; zeros where the kernel keeps no scheduler statistics. A picture late by the
// waiting was late for the machine, not for the program.
SThreadTimes ThisThreadTimes();
