/* The stand-in hidapi library: exports hidapi's 18 entry points over a
 * scripted set of devices, records every call, and simulates a WMR200
 * station for end-to-end runs of the program.
 *
 * Tests in the same process set it up through the C functions below (link
 * the "standin" target and point Hid::HidApiLibName at standin_path()).
 * A separate process (the real program) is set up through the environment:
 *
 *   VESSMORIN_STANDIN_SCRIPT  path of a script file, read when the library
 *                             is loaded (format below)
 *   VESSMORIN_STANDIN_LOG     path of a file to which every call is appended
 *                             as one log line, flushed at once
 *
 * Script file: one command per line; '#' starts a comment; hex bytes are
 * two digits each, separated by spaces.
 *
 *   device <vendor> <product> <path> [serial=<text>] [manufacturer=<text>]
 *          [product=<text>] [release=<n>] [usage_page=<n>] [usage=<n>]
 *                   a listed device (ids decimal or 0x-hex); texts are UTF-8
 *                   without spaces ("-" for a null string pointer)
 *   result <entry_point> <int>
 *                   the entry point returns this (hid_open/hid_open_path:
 *                   0 gives a null handle; hid_enumerate: 0 gives no list)
 *   report <hex bytes>
 *                   the next input report; delivered by reads only after the
 *                   three start reports have been written
 *   idle <n>        the next n reads find nothing due: they wait their
 *                   time-out and return 0
 *   unplug          from here on every read and write returns -1
 *
 * After the script's last report, reads wait their time-out and return 0.
 *
 * Log lines (the same text in standin_call() and in the log file):
 *   hid_init | hid_exit
 *   hid_enumerate <vendor> <product>                  (decimal)
 *   hid_free_enumeration
 *   hid_open <vendor> <product> <serial UTF-8 | null>
 *   hid_open_path <path>
 *   hid_write <device> <length> <hex bytes, space-separated | null>
 *   hid_read <device> <length>
 *   hid_read_timeout <device> <length> <milliseconds>
 *   hid_set_nonblocking <device> <nonblock>
 *   hid_send_feature_report <device> <length> <hex bytes | null>
 *   hid_get_feature_report <device> <length> <hex bytes of the buffer as passed>
 *   hid_close <device>
 *   hid_get_manufacturer_string <device> <maxlen>  (and _product_, _serial_number_)
 *   hid_get_indexed_string <device> <index> <maxlen>
 *   hid_error <device>
 * <device> is the 1-based position of the opened device in the device list.
 */
#ifndef VESSMORIN_STANDIN_H
#define VESSMORIN_STANDIN_H

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Forget devices, results, queued reports, delay, unplug and the call log. */
void standin_reset(void);

/* Path of this library file as loaded (for Hid::HidApiLibName). */
const char* standin_path(void);

/* Devices listed by hid_enumerate, in the order added. Null texts stay null
 * pointers in the list. */
void standin_add_device(const char* path, unsigned short vendor_id, unsigned short product_id,
                        const wchar_t* serial_number, unsigned short release_number,
                        const wchar_t* manufacturer, const wchar_t* product,
                        unsigned short usage_page, unsigned short usage);

/* Force the result of an entry point (see the script's "result"). */
void standin_set_result(const char* entry_point, int result);
void standin_clear_result(const char* entry_point);

/* Strings that the string getters copy out for the open device. */
void standin_set_device_string(const char* entry_point, const wchar_t* text);

/* Input reports, delivered in order by hid_read and hid_read_timeout
 * (queued reports are delivered at once, start reports or not). */
void standin_queue_report(const unsigned char* data, size_t length);
/* Each read waits this long before it returns (milliseconds). */
void standin_set_read_delay(int milliseconds);
/* Every read and write returns -1 from now on. */
void standin_unplug(void);

/* Bytes that hid_get_feature_report writes over the start of the caller's
 * buffer (after logging the buffer as passed); none after standin_reset. */
void standin_set_feature_reply(const unsigned char* data, size_t length);

/* The data address handed to the last hid_write or hid_send_feature_report. */
const void* standin_last_send_address(void);
/* The raw bytes of the last hid_open_path argument, and their count. */
const char* standin_last_open_path(size_t* length);

/* The call log. */
size_t standin_call_count(void);
const char* standin_call(size_t index);
int standin_count_calls(const char* entry_point);

#ifdef __cplusplus
}
#endif

#endif
