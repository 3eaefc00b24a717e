// SPDX-License-Identifier: Apache-2.0
#include "platform/file_version.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/program_version.h"

namespace ostrel {

namespace {

// Embeds the program's version in its own image as an ELF note, and reads such a note back from a
// file. ReadFileVersion checks the ELF header, loads the section table and passes note sections to
// FindVersionNote until one matches. Writer and reader share the owner, type and parts size, so a
// changed layout must be changed for both. A file that cannot be read or has no such note yields a
// default FileVersion.
constexpr char kNoteOwner[] = "Ostrel";
constexpr uint32_t kVersionNoteType = 1;

struct VersionNote {
    Elf64_Nhdr header;
    char owner[8];  // kNoteOwner with its NUL, padded to 4 bytes
    uint32_t parts[4];
};
static_assert(sizeof kNoteOwner <= sizeof(VersionNote::owner));

// A ".note" section gets the note type from the assembler and stays in the
// loaded image, so neither linking nor stripping removes it.
[[gnu::used, gnu::section(".note.ostrel.version"),
  gnu::aligned(4)]] const VersionNote kVersionNote = {
    {sizeof kNoteOwner, sizeof(VersionNote::parts), kVersionNoteType},
    "Ostrel",
    {kProgramVersionMajor, kProgramVersionMinor, kProgramVersionRelease, kProgramVersionBuild},
};

template <class T>
bool ReadAt(std::ifstream& file, uint64_t offset, T* into, size_t count = 1) {
    // An earlier short read leaves the stream's fail bits set, and the next read would fail
    // without this.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(sizeof(T) * count));
    return static_cast<bool>(file);
}

size_t Padded(size_t size) {
    return (size + 3) & ~size_t{3};
}

// Looks for our version note among the notes of one section.
bool FindVersionNote(const std::vector<char>& notes, FileVersion& version) {
    size_t at = 0;
    while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
        Elf64_Nhdr header;
        std::memcpy(&header, notes.data() + at, sizeof header);
        const size_t owner = at + sizeof header;
        // The name and the description are each padded to 4 bytes. For our note the owner starts
        // at 12, its 7 bytes take 8, the parts start at 20 and the next note at 36.
        const size_t description = owner + Padded(header.n_namesz);
        const size_t next = description + Padded(header.n_descsz);
        // The sizes come from the file, so they are held against the section before anything is
        // read through them.
        if (header.n_namesz > notes.size() || header.n_descsz > notes.size() || next > notes.size())
            return false;
        if (header.n_type == kVersionNoteType && header.n_namesz == sizeof kNoteOwner &&
            header.n_descsz == sizeof(VersionNote::parts) &&
            std::memcmp(notes.data() + owner, kNoteOwner, sizeof kNoteOwner) == 0) {
            uint32_t parts[4];
            std::memcpy(parts, notes.data() + description, sizeof parts);
            version = {parts[0], parts[1], parts[2], parts[3]};
            return true;
        }
        at = next;
    }
    return false;
}

}  // namespace

FileVersion ReadFileVersion(const std::string& fileName) {
    FileVersion version;
    std::ifstream file(fileName, std::ios::binary);
    Elf64_Ehdr elf;
    if (!file || !ReadAt(file, 0, &elf)) return version;
    if (std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 || elf.e_ident[EI_CLASS] != ELFCLASS64 ||
        elf.e_ident[EI_DATA] != ELFDATA2LSB || elf.e_shentsize != sizeof(Elf64_Shdr))
        return version;
    std::vector<Elf64_Shdr> sections(elf.e_shnum);
    if (!ReadAt(file, elf.e_shoff, sections.data(), sections.size())) return version;
    for (const Elf64_Shdr& section : sections) {
        // Limits the allocation below to 1 MiB, as sh_size is whatever the file says.
        if (section.sh_type != SHT_NOTE || section.sh_size > (1u << 20)) continue;
        std::vector<char> notes(section.sh_size);
        if (ReadAt(file, section.sh_offset, notes.data(), notes.size()) &&
            FindVersionNote(notes, version))
            return version;
    }
    return version;
}

}  // namespace ostrel
