// Report transfer on an open device.
#include <functional>

#include "HidTestSupport.h"

namespace {

using namespace hidtest;
using Hid::TByteDynArray;
using Hid::THid;

std::string Hex(const TByteDynArray& Bytes) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Text;
  for (std::uint8_t B : Bytes) {
    if (!Text.empty()) Text += ' ';
    // The high nibble comes first, then the low one: 0xD3 gives 'D' and then '3'.
    Text += Digits[B >> 4];
    Text += Digits[B & 0xF];
  }
  return Text;
}

// One open device: the first one listed, device 1 in the call log.
class ReportTest : public HidTest {
protected:
  // Each test starts with one device added and opened by vendor 4062 and product 51713 with an
  // empty serial. Mark is taken after Open, so NewCalls leaves out every call made while opening.
  void SetUp() override {
    HidTest::SetUp();
    standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
    Device = std::make_unique<THid>();
    Device->Open(4062, 51713, u"");
    Mark = standin_call_count();
  }
  // The object is destroyed before the base fixture's teardown runs, so its close and release
  // steps happen while the device is still set up.
  void TearDown() override {
    Device.reset();
    HidTest::TearDown();
  }
  std::vector<std::string> NewCalls() const { return CallsSince(Mark); }

  std::unique_ptr<THid> Device;
  std::size_t Mark = 0;
};

const TByteDynArray Request = {0x00, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const TByteDynArray Record9 = {0x09, 0xD3, 0x00, 0x02, 0x00, 0x11, 0x22, 0x33, 0x44};

// --- Input reports -----------------------------------------------------------------

TEST_F(ReportTest, ReadWithTimeoutOfNothingIsEmpty) {
  // Received starts non-empty, so the check shows that a read with nothing arriving replaces the
  // old contents. It does not leave them in place.
  TByteDynArray Received = {1, 2, 3};
  Received = Device->Read(100);
  EXPECT_TRUE(Received.empty());
  EXPECT_EQ(NewCalls(), std::vector<std::string>{"hid_read_timeout 1 256 100"});
}

TEST_F(ReportTest, ReadReturnsExactlyTheReportedBytes) {
  struct TCase {
    const char* Name;
    TByteDynArray Before;
  };
  const TCase Cases[] = {
      {"no array before", {}},
      {"shorter array before", {0xAA}},
      {"longer array before", TByteDynArray(40, 0xAA)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Two reports are queued: one for the timed read and one for the untimed read below.
    standin_queue_report(Record9.data(), Record9.size());
    standin_queue_report(Record9.data(), Record9.size());
    // Whatever the array held before (nothing, 1 byte or 40 bytes), the result must be exactly the
    // 9 reported bytes, with no leftovers and no truncation.
    TByteDynArray Received = C.Before;
    Received = Device->Read(100);
    EXPECT_EQ(Received, Record9);
    Received = C.Before;
    Received = Device->Read();
    EXPECT_EQ(Received, Record9);
  }
  // One timed read per case gives 3 calls. In the first case the timed read comes first, so index
  // 1 is the untimed read, which hands the library a 256-byte buffer.
  EXPECT_EQ(standin_count_calls("hid_read_timeout"), 3);
  EXPECT_EQ(NewCalls()[1], "hid_read 1 256");
}

// The library was given 256 bytes; a larger count never copies past them.
TEST_F(ReportTest, CountAboveTheBufferKeepsTheWholeBuffer) {
  // Each byte holds its own index, 0 to 255, so any shifted or partial copy shows in the
  // comparison.
  TByteDynArray Full(256);
  for (std::size_t I = 0; I < Full.size(); ++I) Full[I] = static_cast<std::uint8_t>(I);
  struct TCase {
    const char* EntryPoint;
    std::function<TByteDynArray(THid&)> Read;
  };
  const TCase Cases[] = {
      {"hid_read_timeout", [](THid& H) { return H.Read(100); }},
      {"hid_read", [](THid& H) { return H.Read(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.EntryPoint);
    standin_queue_report(Full.data(), Full.size());
    // The forced count of 100000 is far above 256. The read must still return exactly the 256
    // bytes it handed over.
    standin_set_result(C.EntryPoint, 100000);
    EXPECT_EQ(C.Read(*Device), Full);
    standin_clear_result(C.EntryPoint);
  }
  // The feature read has the same limit: a count of 300 gives the whole 256-byte buffer, which
  // holds id 7 at index 0 and zeros elsewhere.
  standin_set_result("hid_get_feature_report", 300);
  TByteDynArray Feature(256, 0);
  Feature[0] = 7;
  EXPECT_EQ(Device->GetFeatureReport(std::uint8_t{7}), Feature);
}

// Only -1 counts as a failure, so -2 gives an empty array without raising.
TEST_F(ReportTest, NegativeCountsOtherThanMinusOneGiveAnEmptyArray) {
  standin_set_result("hid_read_timeout", -2);
  EXPECT_TRUE(Device->Read(100).empty());
}

// Pointer reads pass the caller's size and timeout through unchanged, even a size of 0 and a
// timeout of -1. Without a timeout they use hid_read. The queue is empty after the first read, so
// the later reads return 0.
TEST_F(ReportTest, PointerReadsHandOnSizeAndTimeoutUnchanged) {
  std::uint8_t Buffer[64] = {};
  standin_queue_report(Record9.data(), Record9.size());
  EXPECT_EQ(Device->Read(Buffer, 64), 9);
  EXPECT_EQ(TByteDynArray(Buffer, Buffer + 9), Record9);
  EXPECT_EQ(Device->Read(Buffer, 64, 250), 0);
  EXPECT_EQ(Device->Read(Buffer, 0, -1), 0);
  EXPECT_EQ(NewCalls(), (std::vector<std::string>{"hid_read 1 64", "hid_read_timeout 1 64 250",
                                                  "hid_read_timeout 1 0 -1"}));
}

// --- Failures: pointer operations return -1, array operations raise ---------------

TEST_F(ReportTest, MinusOneIsReturnedByPointerOperationsAndRaisedByArrayOperations) {
  // Each case forces -1 on a single entry point. The pointer form returns it, while the array form
  // raises "Error". The device stays active either way. The pointer lambdas share Buffer by
  // reference.
  std::uint8_t Buffer[16] = {};
  struct TCase {
    const char* Name;
    const char* EntryPoint;
    std::function<int(THid&)> Pointer;
    std::function<void(THid&)> Array;
  };
  const TCase Cases[] = {
      {"Write", "hid_write", [&](THid& H) { return H.Write(Buffer, 9); }, [](THid& H) { H.Write(Request); }},
      {"Read", "hid_read", [&](THid& H) { return H.Read(Buffer, 16); }, [](THid& H) { H.Read(); }},
      {"Read with time-out", "hid_read_timeout", [&](THid& H) { return H.Read(Buffer, 16, 100); },
       [](THid& H) { H.Read(100); }},
      {"SendFeatureReport", "hid_send_feature_report", [&](THid& H) { return H.SendFeatureReport(Buffer, 9); },
       [](THid& H) { H.SendFeatureReport(Request); }},
      {"GetFeatureReport", "hid_get_feature_report", [&](THid& H) { return H.GetFeatureReport(Buffer, 16); },
       [](THid& H) { H.GetFeatureReport(std::uint8_t{1}); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    standin_set_result(C.EntryPoint, -1);
    EXPECT_EQ(C.Pointer(*Device), -1);
    EXPECT_EQ(ErrorOf([&] { C.Array(*Device); }), u"Error");
    EXPECT_TRUE(Device->Active());
    // The forced result is cleared so that it does not carry into later cases or into teardown.
    standin_clear_result(C.EntryPoint);
  }
}

// Blocking true asks for non-blocking 0 and false asks for 1. Only -1 raises; 7 and -2 pass
// silently.
TEST_F(ReportTest, SetBlockingModeAsksForTheOppositeOfNonBlocking) {
  struct TCase {
    bool Blocking;
    int Result;
    const char* Call;
    std::u16string Raised;
  };
  const TCase Cases[] = {
      {true, 0, "hid_set_nonblocking 1 0", u"(nothing raised)"},
      {false, 0, "hid_set_nonblocking 1 1", u"(nothing raised)"},
      {true, 7, "hid_set_nonblocking 1 0", u"(nothing raised)"},
      {false, -2, "hid_set_nonblocking 1 1", u"(nothing raised)"},
      {true, -1, "hid_set_nonblocking 1 0", u"Error"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Call);
    standin_set_result("hid_set_nonblocking", C.Result);
    // Before is taken per case, so each case's log holds only its own single call.
    const std::size_t Before = standin_call_count();
    EXPECT_EQ(ErrorOf([&] { Device->SetBlockingMode(C.Blocking); }), C.Raised);
    EXPECT_EQ(CallsSince(Before), std::vector<std::string>{C.Call});
  }
}

// --- Output and feature reports ---------------------------------------------------

TEST_F(ReportTest, ArraySendsHandOverTheArraysOwnBytes) {
  // Array sends hand the library the array's own storage, which the last send address shows, and
  // leave the array unchanged. They return the library's count as it is, including 5 and -2.
  struct TCase {
    const char* EntryPoint;
    std::function<int(THid&, const TByteDynArray&)> Send;
  };
  const TCase Cases[] = {
      {"hid_write", [](THid& H, const TByteDynArray& Data) { return H.Write(Data); }},
      {"hid_send_feature_report", [](THid& H, const TByteDynArray& Data) { return H.SendFeatureReport(Data); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.EntryPoint);
    const TByteDynArray Data = Request;
    const std::size_t Before = standin_call_count();
    EXPECT_EQ(C.Send(*Device, Data), 9);
    EXPECT_EQ(standin_last_send_address(), static_cast<const void*>(Data.data()));
    EXPECT_EQ(CallsSince(Before), std::vector<std::string>{std::string(C.EntryPoint) + " 1 9 " + Hex(Request)});
    EXPECT_EQ(Data, Request);
    standin_set_result(C.EntryPoint, 5);
    EXPECT_EQ(C.Send(*Device, Data), 5);
    standin_set_result(C.EntryPoint, -2);
    EXPECT_EQ(C.Send(*Device, Data), -2);
    standin_clear_result(C.EntryPoint);
  }
}

// An empty array has no bytes: the library gets no address and the length 0,
// even when the array still holds storage from earlier contents.
TEST_F(ReportTest, EmptyArraySendsHandOverNoAddress) {
  // Emptied has held Request, so data() stays non-null after clear (asserted below). Fresh has
  // never held bytes. Both must reach the library as a null address with length 0.
  TByteDynArray Emptied = Request;
  Emptied.clear();
  ASSERT_NE(Emptied.data(), nullptr);
  struct TCase {
    const char* Name;
    std::function<int(THid&, const TByteDynArray&)> Send;
    const char* Call;
  };
  const TCase Cases[] = {
      {"Write", [](THid& H, const TByteDynArray& Data) { return H.Write(Data); }, "hid_write 1 0 null"},
      {"SendFeatureReport", [](THid& H, const TByteDynArray& Data) { return H.SendFeatureReport(Data); },
       "hid_send_feature_report 1 0 null"},
  };
  const TByteDynArray Fresh;
  const TByteDynArray* const Arrays[] = {&Emptied, &Fresh};
  for (const TCase& C : Cases) {
    for (const TByteDynArray* Data : Arrays) {
      SCOPED_TRACE(C.Name);
      const std::size_t Before = standin_call_count();
      EXPECT_EQ(C.Send(*Device, *Data), 0);
      EXPECT_EQ(standin_last_send_address(), nullptr);
      EXPECT_EQ(CallsSince(Before), std::vector<std::string>{C.Call});
    }
  }
}

// A result of 4 for 9 bytes is returned as it is: nothing compares it with the length passed in.
TEST_F(ReportTest, PointerWriteReturnsTheLibraryResultUnchecked) {
  standin_set_result("hid_write", 4);
  EXPECT_EQ(Device->Write(Request.data(), 9), 4);
  EXPECT_EQ(standin_last_send_address(), static_cast<const void*>(Request.data()));
  EXPECT_EQ(NewCalls(), std::vector<std::string>{"hid_write 1 9 " + Hex(Request)});
}

// GetFeatureReport(id) hands the library a 256-byte zeroed buffer with the id at index 0. It keeps
// as many leading bytes as the returned count, 3 here, and a count of 0 gives an empty array.
TEST_F(ReportTest, GetFeatureReportAsksWithTheIdAndZerosIn256Bytes) {
  const unsigned char Reply[] = {7, 0xAA, 0xBB, 0xCC};
  standin_set_feature_reply(Reply, sizeof Reply);
  standin_set_result("hid_get_feature_report", 3);
  // The first 3 bytes as the library left them in the buffer.
  EXPECT_EQ(Device->GetFeatureReport(std::uint8_t{7}), (TByteDynArray{7, 0xAA, 0xBB}));
  // The log records the buffer as it was handed over: id 7 followed by 255 zeros.
  TByteDynArray Expected(256, 0);
  Expected[0] = 7;
  EXPECT_EQ(NewCalls(), std::vector<std::string>{"hid_get_feature_report 1 256 " + Hex(Expected)});
  standin_set_result("hid_get_feature_report", 0);
  EXPECT_TRUE(Device->GetFeatureReport(std::uint8_t{7}).empty());
}

// Pointer feature reports use the caller's memory directly. The send address is Buffer itself, and
// the get passes length 2, so the log shows only the first two bytes, 03 01.
TEST_F(ReportTest, PointerFeatureReportsHandOnTheCallersMemory) {
  std::uint8_t Buffer[4] = {3, 1, 2, 3};
  EXPECT_EQ(Device->SendFeatureReport(Buffer, 4), 4);
  EXPECT_EQ(standin_last_send_address(), static_cast<const void*>(Buffer));
  EXPECT_EQ(Device->GetFeatureReport(Buffer, 2), 2);
  EXPECT_EQ(NewCalls(), (std::vector<std::string>{"hid_send_feature_report 1 4 03 01 02 03",
                                                  "hid_get_feature_report 1 2 03 01"}));
}

} // namespace
