/*
 * Builds the table of malformed data files that tests walk through or look up by name. Each entry
 * pairs its name and description with a function that makes the bytes, so nothing large exists
 * until a test calls it, and each call builds the text afresh. Many entries add their damage after
 * SoundHead, which leaves 风鸟 as a sound record to look for. Text is written as UTF-8 and converted
 * only where the encoding is the point.
 */
#include "hostiledatafiles.h"

#include "textencoding.h"

#include <cstdint>
#include <stdexcept>

namespace testsupport {

namespace {

using namespace std::string_literals;

// Two series, one fused series, and the sound pet every file that keeps a data
// section starts with.
const std::string SoundHead = "[系]\r\n青木系=1\r\n赤焰系=1\r\n"
                              "[融合系]\r\n晨曦系=1\r\n"
                              "[data]\r\n风鸟=0,0,0,30,20,10,40,40,0,0,0,105,0\r\n";

std::string toUtf16le(const std::string &utf8)
{
    // encodeText writes no byte-order mark, so it is put in front here.
    return "\xFF\xFE" + encodeText(utf8, "UTF-16LE");
}

std::string toGb18030(const std::string &utf8)
{
    return encodeText(utf8, "GB18030");
}

// The same bytes every run, so a failure can be replayed.
std::string garbage(std::size_t size)
{
    std::string out(size, '\0');
    std::uint32_t state = 12345;
    for (char &c : out) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
        // The top byte is kept because the low bits of such a generator repeat in short cycles;
        // the first byte comes out as 0xD3.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return out;
}

// Only stores the builders: SoundHead is read when one of them runs, not while the table is made.
std::vector<HostileDataFile> makeFiles()
{
    std::vector<HostileDataFile> files;
    auto add = [&](std::string name, std::string what, std::function<std::string()> bytes) {
        files.push_back({std::move(name), std::move(what), std::move(bytes)});
    };

    add("empty", "a file of no bytes", [] { return std::string(); });
    add("utf8_bom_alone", "a UTF-8 byte-order mark and nothing else",
        [] { return std::string("\xEF\xBB\xBF"); });
    add("utf16_bom_alone", "a UTF-16LE byte-order mark and nothing else",
        [] { return std::string("\xFF\xFE"); });
    // The mark and the text fill whole two-byte units, so the extra byte makes the length odd.
    add("utf16_odd_length", "a sound UTF-16LE file with one byte too many",
        [] { return toUtf16le(SoundHead) + '\x41'; });
    add("neither_utf8_nor_gb18030",
        "a GB18030 file with bytes no encoding reads in a name and in a record", [] {
            // The bad bytes are joined on after conversion, since encodeText throws on text it
            // cannot convert. 0xFF starts no GB18030 character, and 0x81 starts one that 0x20
            // cannot continue.
            return toGb18030(SoundHead) + "\xFF\xFE=0,0,0,1,1,1,1,0,0,0,0,1,0\r\n"
                + toGb18030("小鹿=0,0,") + "\x81\x20,1,1,1,1,0,0,0,0,1,0\r\n";
        });
    add("nul_bytes", "NUL bytes in a section name, a key and a record", [] {
        std::string text = SoundHead;
        // The s suffix keeps the text after \0; a plain literal would end there when appended.
        text += "小\0鹿=0,0,0,1,1,1,1,0,0,0,0,1,0\r\n"s;
        text += "石龟=0,0,0,1\0,1,1,1,0,0,0,0,1,0\r\n"s;
        text += "[\0融合]\r\n1=风鸟\r\n"s;
        return text;
    });
    add("binary_garbage", "64 KiB of pseudo-random bytes", [] { return garbage(64 * 1024); });
    add("hundred_megabytes", "a sound head, then 100 MB of records in a filler section", [] {
        std::string text = SoundHead + "[填充]\r\n";
        const std::size_t target = 100u * 1024 * 1024;
        // The loop may overshoot the target by less than one record, about 36 bytes, so 64 spare
        // bytes avoid a reallocation that would briefly need twice the memory.
        text.reserve(target + 64);
        for (std::uint32_t i = 0; text.size() < target; ++i)
            text += "k" + std::to_string(i) + "=0,0,0,1,1,1,1,0,0,0,0,1,0\r\n";
        return text;
    });
    add("million_keys", "a million pets in one series", [] {
        std::string text = SoundHead;
        text.reserve(40u * 1000 * 1000);
        for (int i = 0; i < 1000 * 1000; ++i)
            text += "p" + std::to_string(i) + "=0,0,0,1,1,1,1,10,0,0,0,1,1\r\n";
        return text;
    });
    add("one_megabyte_line", "a pet whose record is a single 1 MiB line, and a 1 MiB key", [] {
        std::string text = SoundHead;
        text += "长行=" + std::string(1024 * 1024, '7') + "\r\n";
        text += std::string(1024 * 1024, 'K') + "=0,0,0,1,1,1,1,0,0,0,0,1,0\r\n";
        return text;
    });
    // 风鸟 stands here twice, with nines above the first section and with its sound values in
    // [data], so a test can tell which one was read.
    add("keys_before_section", "keys and a record above the first section",
        [] { return "风鸟=9,9,9,9,9,9,9,9,9,9,9,9,9\r\n孤键=1\r\n" + SoundHead; });
    add("percent_values", "\"%\" as a whole value, and printf conversions in names and records",
        [] {
            return SoundHead
                + "百分=%\r\n%s%n%d=0,0,0,1,1,1,1,0,0,0,0,1,0\r\n"
                  "格式=%s,%n,%x,1,1,1,1,0,0,0,0,1,0\r\n[融合]\r\n1=%\r\n2=%s%n\r\n";
        });
    add("only_equals", "lines that are only \"=\"", [] {
        return "=\r\n[系]\r\n=\r\n==\r\n青木系=1\r\n[data]\r\n=\r\n= \r\n"
               "风鸟=0,0,0,30,20,10,40,40,0,0,0,105,0\r\n";
    });
    // A sound record has 13 fields. The values differ from field to field, so a shifted read
    // shows.
    add("short_and_long_records", "records of 12 and of 14 fields", [] {
        return SoundHead
            + "短尾=0,0,0,11,12,13,14,10,0,0,0,106\r\n"
              "长尾=0,0,0,21,22,23,24,0,10,0,0,107,0,99\r\n";
    });
    // 99999999999 is far above the range and -2147483649 is one below it, while 边界 holds exactly
    // the two limits, which still fit.
    add("beyond_32_bits", "fields past the signed 32-bit range", [] {
        return SoundHead
            + "巨数=0,0,0,99999999999,1,1,1,0,0,0,0,1,0\r\n"
              "负巨=0,0,0,1,1,1,1,0,0,0,0,-2147483649,0\r\n"
              "边界=-2147483648,0,0,2147483647,1,1,1,0,0,0,0,2147483647,0\r\n";
    });
    add("far_out_of_range", "series and element values far outside their ranges", [] {
        return SoundHead
            + "远系=2147483647,0,0,1,1,1,1,2147483647,-2147483648,1000000,-5,"
              "-1,2147483647\r\n"
              "负系=-2147483648,0,0,-1,-1,-1,-1,-1,-1,-1,-1,-2147483648,"
              "-2147483648\r\n"
              "大元=0,0,0,1,1,1,1,1000,1000,1000,1000,1,0\r\n"
              "[融合]\r\n2147483647=远系\r\n-2147483648=负系\r\n";
    });
    return files;
}

} // namespace

const std::vector<HostileDataFile> &hostileDataFiles()
{
    // Made on the first call and kept until the program ends, so references to the entries stay
    // valid.
    static const std::vector<HostileDataFile> files = makeFiles();
    return files;
}

const HostileDataFile &hostileDataFile(const std::string &name)
{
    for (const HostileDataFile &file : hostileDataFiles()) {
        if (file.name == name)
            return file;
    }
    throw std::invalid_argument("no hostile data file named " + name);
}

} // namespace testsupport
