// THid report transfer: output, input and feature reports, and the blocking
// mode. The pointer-and-size operations return the library's result as it
// comes; their byte-array twins pass it through Check.
#include "hid/Hid.h"

#include <algorithm>

namespace Hid {

namespace {

constexpr int ReportBufferSize = 256;

// The bytes a byte-array read keeps of its report buffer. The library was
// handed 256 bytes, so no more than the whole buffer is ever copied: a count
// above 256 keeps all 256 bytes, which is everything the library could have
// written. Other negative counts than -1 (which Check has raised for) carry
// no bytes and give an empty array.
TByteDynArray ReportBytes(const std::uint8_t* Buffer, int Count) {
  const int Kept = std::clamp(Count, 0, ReportBufferSize);
  return TByteDynArray(Buffer, Buffer + Kept);
}

// The address handed on for an array's bytes. An empty array has none, so the
// library gets a null pointer with the length 0 and has nothing to read.
const std::uint8_t* SendAddress(const TByteDynArray& Data) { return Data.empty() ? nullptr : Data.data(); }

} // namespace

void THid::SetBlockingMode(bool Blocking) {
  CheckActive();
  Check(hid_set_nonblocking(FDevice, Blocking ? 0 : 1));
}

int THid::Write(const std::uint8_t* Data, int Size) {
  CheckActive();
  return hid_write(FDevice, Data, static_cast<std::size_t>(Size));
}

// Hands the library the array's own storage, without a copy.
int THid::Write(const TByteDynArray& Data) {
  const int Result = Write(SendAddress(Data), static_cast<int>(Data.size()));
  Check(Result);
  return Result;
}

int THid::Read(PByte Data, int Size) {
  CheckActive();
  return hid_read(FDevice, Data, static_cast<std::size_t>(Size));
}

int THid::Read(PByte Data, int Size, int Timeout) {
  CheckActive();
  return hid_read_timeout(FDevice, Data, static_cast<std::size_t>(Size), Timeout);
}

// The report buffer lives in this frame and is not cleared: only the bytes the
// library reports are copied out of it, and 0 bytes allocate nothing.
TByteDynArray THid::Read() {
  std::uint8_t Buffer[ReportBufferSize];
  const int Count = Read(Buffer, ReportBufferSize);
  Check(Count);
  return ReportBytes(Buffer, Count);
}

TByteDynArray THid::Read(int Timeout) {
  std::uint8_t Buffer[ReportBufferSize];
  const int Count = Read(Buffer, ReportBufferSize, Timeout);
  Check(Count);
  return ReportBytes(Buffer, Count);
}

int THid::SendFeatureReport(const std::uint8_t* Data, int Size) {
  CheckActive();
  return hid_send_feature_report(FDevice, Data, static_cast<std::size_t>(Size));
}

int THid::SendFeatureReport(const TByteDynArray& Data) {
  const int Result = SendFeatureReport(SendAddress(Data), static_cast<int>(Data.size()));
  Check(Result);
  return Result;
}

int THid::GetFeatureReport(PByte Data, int Size) {
  CheckActive();
  return hid_get_feature_report(FDevice, Data, static_cast<std::size_t>(Size));
}

// Asks for report Report with a 256-byte buffer: the id in byte 0, zeros after.
TByteDynArray THid::GetFeatureReport(std::uint8_t Report) {
  std::uint8_t Buffer[ReportBufferSize] = {};
  Buffer[0] = Report;
  const int Count = GetFeatureReport(Buffer, ReportBufferSize);
  Check(Count);
  return ReportBytes(Buffer, Count);
}

} // namespace Hid
