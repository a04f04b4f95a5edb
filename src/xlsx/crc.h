#pragma once
// The CRC-32 of zip and gzip (as zlib's crc32_z computes it), continued from crc over size
// bytes at data: folded with the processor's carry-less multiply where it has one (x86-64
// with PCLMULQDQ and SSE4.1, every such processor since 2010), three times zlib's speed;
// zlib's own elsewhere. The writer takes it of every sheet's XML twice (as it is deflated
// and as the check inflates it back), half a gigabyte for a batch of 100,000 plots.

#include <cstddef>
#include <cstdint>

std::uint32_t 校验和32(std::uint32_t crc, const void* data, std::size_t size);
