// The block readers of the message-stream fuzz target and the writers that make its seeds.
#pragma once

#include "foundation/Types.h"

class CNetworkMessageStream;

// The stream-kind flag of the fuzz readers.
constexpr u32 kFuzzBlockFlag = 0x40000000;

// Readers take the stream's lists and objects from here; set up once per process.
void SetUpFuzzBlockReaders();
// Appends one block of each reader to a stream whose readers were added with kFuzzBlockFlag; Variant varies the
// values.
void WriteFuzzBlocks(CNetworkMessageStream* pStream, int Variant);
