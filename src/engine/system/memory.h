#pragma once

namespace veltora {

/// Has each block of a megabyte or more taken from the system on its own and given back as soon as it is freed.
/// Left to itself, the C library raises that size to the largest block freed so far; pictures, films' frames and
/// panoramas are then cut from the pools of whichever threads made them, and each product opened and closed leaves
/// those pools larger, though what they hold stays the same.
void GiveLargeBlocksBack();

/// Has every thread cut its memory from one of two pools, the main thread's and one other, however many threads there
/// are. Left to itself, the C library makes up to eight pools for each processor as threads come, and each keeps what
/// its threads freed: as downloads, decoders and loaders start on one pool and then another, each grows to the most
/// that its threads ever held at once, and a program left running all day grows with every product opened. Called
/// before any thread starts: a pool made for an earlier one stays.
void KeepFewPools();

/// Gives the system back the pages of every freed block, wherever in the pools it lies. The pools keep what a scene
/// freed for the threads that took it, and a free block below one in use is never given back by itself: without this,
/// each product opened and left again leaves the process larger, though what it holds stays the same.
void GiveFreedMemoryBack();

}  // namespace veltora
