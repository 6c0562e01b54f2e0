// version_info: prints a Windows version resource (VS_VERSIONINFO, as
// `wrestool -x --raw --type=16` writes it) as lines for tests/windows/resources.sh:
//   key KEY                    the root node's key (VS_VERSION_INFO)
//   signature HEX              the fixed file information's (feef04bd)
//   file_version A.B.C.D       the fixed file and product versions
//   product_version A.B.C.D
//   string NAME=VALUE          each string of StringFileInfo's tables
// Each node is (length, value length, type, key, value, children), every part
// aligned to 4 bytes from the start; a text value's length counts UTF-16 units.
//   version_info FILE
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
struct Node {
    std::string key;
    size_t value, value_size; // where the value is, in bytes
    size_t children, end;     // its children run from children to end
};

struct Blob {
    std::vector<unsigned char> bytes;

    unsigned u16(size_t at) const
    {
        if (at + 2 > bytes.size())
            throw std::runtime_error("ends inside a node at byte " + std::to_string(at));
        return bytes[at] | bytes[at + 1] << 8;
    }
    uint32_t u32(size_t at) const { return u16(at) | (uint32_t)u16(at + 2) << 16; }

    // UTF-16 from at to its terminating zero (or to end), as UTF-8.
    std::string text(size_t at, size_t end, size_t* after) const
    {
        std::string s;
        for (; at + 2 <= end; at += 2) {
            unsigned c = u16(at);
            if (c == 0) {
                at += 2;
                break;
            }
            if (c >= 0xD800 && c < 0xE000)
                throw std::runtime_error("a surrogate pair in a key or string, which it holds none of");
            if (c < 0x80) {
                s += (char)c;
            } else if (c < 0x800) {
                s += (char)(0xC0 | c >> 6);
                s += (char)(0x80 | (c & 0x3F));
            } else {
                s += (char)(0xE0 | c >> 12);
                s += (char)(0x80 | (c >> 6 & 0x3F));
                s += (char)(0x80 | (c & 0x3F));
            }
        }
        if (after)
            *after = at;
        return s;
    }

    Node node(size_t at, size_t limit) const
    {
        unsigned length = u16(at), value_length = u16(at + 2), type = u16(at + 4);
        if (length < 6 || at + length > limit)
            throw std::runtime_error("a node at byte " + std::to_string(at) + " of length " + std::to_string(length)
                + " runs past its parent's end");
        Node n;
        n.end = at + length;
        size_t key_end;
        n.key = text(at + 6, n.end, &key_end);
        n.value = align(key_end);
        n.value_size = type == 1 ? value_length * 2 : value_length;
        if (n.value + n.value_size > n.end)
            throw std::runtime_error("the value of \"" + n.key + "\" runs past its node's end");
        n.children = align(n.value + n.value_size);
        return n;
    }

    // The nodes from at to end, one after another.
    std::vector<Node> nodes(size_t at, size_t end) const
    {
        std::vector<Node> list;
        while (at + 6 <= end && u16(at) != 0) {
            list.push_back(node(at, end));
            at = align(list.back().end);
        }
        return list;
    }

    static size_t align(size_t at) { return (at + 3) & ~(size_t)3; }
};

std::string version(uint32_t ms, uint32_t ls)
{
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "."
        + std::to_string(ls & 0xFFFF);
}

void print(const Blob& blob)
{
    Node root = blob.node(0, blob.bytes.size());
    std::printf("key %s\n", root.key.c_str());
    if (root.value_size < 52)
        throw std::runtime_error(
            "no fixed file information (a value of " + std::to_string(root.value_size) + " bytes, not 52)");
    std::printf("signature %08x\n", (unsigned)blob.u32(root.value));
    std::printf("file_version %s\n", version(blob.u32(root.value + 8), blob.u32(root.value + 12)).c_str());
    std::printf("product_version %s\n", version(blob.u32(root.value + 16), blob.u32(root.value + 20)).c_str());
    for (const Node& info : blob.nodes(root.children, root.end)) {
        if (info.key != "StringFileInfo")
            continue;
        for (const Node& table : blob.nodes(info.children, info.end))
            for (const Node& s : blob.nodes(table.children, table.end))
                std::printf(
                    "string %s=%s\n", s.key.c_str(), blob.text(s.value, s.value + s.value_size, nullptr).c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "version_info: %s: cannot open it\n", argv[1]);
        return 1;
    }
    Blob blob{std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {})};
    try {
        print(blob);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "version_info: %s: not a version resource: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
