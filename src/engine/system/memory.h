#pragma once

namespace veltora {

/// Has each block of a megabyte or more taken from the system on its own and given back as soon as it is freed.
/// Left to itself, the C library raises that size to the largest block freed so far; pictures, films' frames and
/// panoramas are then cut from the pools of whichever threads made them, and each product opened and closed leaves
/// those pools larger, though what they hold stays the same.
void GiveLargeBlocksBack();

}  // namespace veltora
