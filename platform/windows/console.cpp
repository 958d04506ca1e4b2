#include "platform/console.h"

#include <windows.h>

#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "dos/cp932.h"
#include "platform/files_in_progress.h"
#include "platform/interrupts.h"
#include "platform/locale.h"

// The keys of standard input, whatever it is: a console is read through the C
// library's console calls (which take Ctrl+C as byte 3 while they read; a press at any
// other time is a console event, counted); a pipe is read when it holds a byte; a disk
// file byte by byte; the null device gives none.
struct KeysReadAhead {
    SRWLOCK lock = SRWLOCK_INIT;
    std::string bytes;   // read and not yet taken
    bool ended = false;  // the input is at its end (or failed): no byte comes after these
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE first_read = nullptr;  // an event, set once the first read has returned

    KeysReadAhead() = default;
    KeysReadAhead(const KeysReadAhead&) = delete;
    KeysReadAhead& operator=(const KeysReadAhead&) = delete;
    ~KeysReadAhead()
    {
        if (first_read != nullptr) CloseHandle(first_read);
    }
};

namespace {

BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT) {
        count_interrupt();
        return TRUE;
    }
    // Ctrl+Break, the console closed, the user logging off, the system shutting down:
    // the output in progress goes, then the next handler (the system's) ends the
    // process as it would have.
    remove_all_in_progress();
    return FALSE;
}

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

KeySource source_of_keys(HANDLE input)
{
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return KeySource::EXHAUSTED;
    if (is_console(input)) return KeySource::TERMINAL;
    switch (GetFileType(input)) {
        case FILE_TYPE_PIPE: return KeySource::STREAM_WITH_END;
        case FILE_TYPE_DISK: return KeySource::OTHER;
        default: return KeySource::EXHAUSTED;  // the null device, and any other device
    }
}

// The read-ahead thread: each read takes what the pipe holds (up to a block), until
// the input ends.
DWORD WINAPI read_keys_ahead(void* parameter)
{
    std::shared_ptr<KeysReadAhead>* handed = static_cast<std::shared_ptr<KeysReadAhead>*>(parameter);
    const std::shared_ptr<KeysReadAhead> keys = std::move(*handed);
    delete handed;
    for (;;) {
        char block[4096];
        DWORD got = 0;
        const bool read = ReadFile(keys->input, block, sizeof block, &got, nullptr) != 0;
        AcquireSRWLockExclusive(&keys->lock);
        bool ended = !read || got == 0;
        try {
            keys->bytes.append(block, got);
        } catch (...) {
            ended = true;  // no memory for keys: the input counts as ended
        }
        keys->ended = ended;
        ReleaseSRWLockExclusive(&keys->lock);
        SetEvent(keys->first_read);
        if (ended) return 0;
    }
}

constexpr DWORD FIRST_READ_WAIT_MS = 250;

// Starts the read-ahead thread on `input`; false when it cannot be had.
bool start_reading_ahead(KeyPoll& keys, HANDLE input)
{
    try {
        keys.read_ahead = std::make_shared<KeysReadAhead>();
        keys.read_ahead->input = input;
        keys.read_ahead->first_read = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (keys.read_ahead->first_read == nullptr) {
            keys.read_ahead.reset();
            return false;
        }
        auto* handed = new std::shared_ptr<KeysReadAhead>(keys.read_ahead);
        const HANDLE thread = CreateThread(nullptr, 64 * 1024, read_keys_ahead, handed, 0, nullptr);
        if (thread == nullptr) {
            delete handed;
            keys.read_ahead.reset();
            return false;
        }
        CloseHandle(thread);
        // What waits in the pipe already is what a peek would have seen: the first poll
        // gives the thread a moment to take it (an empty pipe costs that moment once).
        WaitForSingleObject(keys.read_ahead->first_read, FIRST_READ_WAIT_MS);
        return true;
    } catch (...) {
        keys.read_ahead.reset();
        return false;
    }
}

int take_read_ahead(KeyPoll& keys)
{
    KeysReadAhead& ahead = *keys.read_ahead;
    int key = -1;
    AcquireSRWLockExclusive(&ahead.lock);
    if (!ahead.bytes.empty()) {
        key = static_cast<unsigned char>(ahead.bytes.front());
        ahead.bytes.erase(0, 1);
    } else if (ahead.ended) {
        keys.source = KeySource::EXHAUSTED;
    }
    ReleaseSRWLockExclusive(&ahead.lock);
    return key;
}

int read_one_byte(HANDLE input)
{
    unsigned char key = 0;
    DWORD got = 0;
    if (!ReadFile(input, &key, 1, &got, nullptr) || got != 1) return -1;
    return key;
}

int read_pipe_key(KeyPoll& keys, HANDLE input)
{
    if (keys.read_ahead) return take_read_ahead(keys);
    DWORD available = 0;
    if (PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr))
        return available > 0 ? read_one_byte(input) : -1;
    if (GetLastError() == ERROR_BROKEN_PIPE) {  // the writer is gone and everything was read
        keys.source = KeySource::EXHAUSTED;
        return -1;
    }
    // A pipe that cannot be peeked at (Wine's pipes of the Unix host fail with
    // ERROR_NOT_SUPPORTED) is read ahead by a thread instead.
    if (!start_reading_ahead(keys, input)) {
        keys.source = KeySource::EXHAUSTED;
        return -1;
    }
    return take_read_ahead(keys);
}

// Writes code page 932 text to a console as its characters, through a buffer of fixed
// size (printing takes no memory: it reports allocation failures). A lead byte that ends
// the text waits for the next write, whose first byte may be its trail byte.
void write_characters(ConsoleOut& console, HANDLE output, const char* bytes, size_t length)
{
    constexpr size_t PIECE = 512;
    char piece[PIECE + 2];
    size_t filled = 0;
    const auto write_piece = [&] {
        wchar_t characters[PIECE + 2];
        const int shown = MultiByteToWideChar(932, 0, piece, static_cast<int>(filled), characters, PIECE + 2);
        DWORD written = 0;
        if (shown > 0) WriteConsoleW(output, characters, static_cast<DWORD>(shown), &written, nullptr);
        filled = 0;
    };
    const std::string_view text(bytes, length);
    for (size_t at = 0; at < length;) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (console.held_lead != 0) {
            piece[filled++] = static_cast<char>(console.held_lead);
            console.held_lead = 0;
            if (is_cp932_trail_byte(byte)) {
                piece[filled++] = text[at];
                ++at;
            }
        } else if (is_cp932_lead_byte(byte) && at + 1 == length) {
            console.held_lead = byte;
            ++at;
        } else {
            for (size_t n = cp932_char_bytes(text, at); n > 0; --n) piece[filled++] = text[at++];
        }
        if (filled >= PIECE) write_piece();
    }
    if (filled > 0) write_piece();
}

}  // namespace

void platform_init()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) < 0) {
            // The C library numbers a new descriptor with the lowest free number, which is
            // this one: the lower ones are open by now.
            const int opened = _open("NUL", _O_RDWR | _O_BINARY);
            if (opened >= 0 && opened != fd) {
                _dup2(opened, fd);
                _close(opened);
            }
        }
    }
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // A run whose parent turned Ctrl+C off for it keeps it off: the system then calls no
    // handler for it. A closed pipe on standard output makes a write fail, nothing more.
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

ConsoleOut open_console_out()
{
    ConsoleOut console;
    console.takes_characters = is_console(handle_of(_fileno(stdout)));
    console.on_terminal = console.takes_characters;
    // The console converts code page 932 itself: the character set matters no further.
    console.catalogue_in_english = console_text_of_process(console.takes_characters, false) == ConsoleText::ENGLISH;
    return console;
}

int read_console_key(KeyPoll& keys)
{
    if (take_pending_interrupt()) return 3;
    KeySource& key_source = keys.source;
    const HANDLE input = handle_of(_fileno(stdin));
    if (key_source == KeySource::UNKNOWN) key_source = source_of_keys(input);
    switch (key_source) {
        case KeySource::TERMINAL: return _kbhit() ? _getch() : -1;
        case KeySource::STREAM_WITH_END: return read_pipe_key(keys, input);
        case KeySource::OTHER: return read_one_byte(input);
        default: return -1;
    }
}

void console_write(ConsoleOut& console, const char* bytes, size_t length)
{
    if (console.takes_characters) {
        write_characters(console, handle_of(_fileno(stdout)), bytes, length);
        return;
    }
    std::fwrite(bytes, 1, length, stdout);
}

void console_flush(ConsoleOut& console)
{
    if (!console.takes_characters) std::fflush(stdout);
}
