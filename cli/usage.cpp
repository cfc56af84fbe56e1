/*
 * Builds the full help text of relvan-cli as one string, in three parts. The fixed head runs from
 * NAME to the "SECTIONS" heading. The names of every entry in kSections follow, wrapped into
 * indented lines. The fixed examples close the text. Because the section list is read from
 * kSections each time UsageText runs, the help always lists the same table that the dump options
 * point into, without restating the names in the raw text.
 */
#include "cli/cli.h"
#include "model/image_layout.h"

namespace relvan::cli {
namespace {

// The head uses the delimiter USAGE, not a bare R"( ... )", because the text contains sequences
// such as "(set)" followed by a quote, which would end a plain raw string early. The literal ends
// right after the "SECTIONS" heading and its newline, so the section lines that UsageText appends
// sit directly under that heading.
constexpr std::string_view kHead = R"USAGE(NAME
    relvan-cli - read, write and inspect the settings of Relvan radios

SYNOPSIS
    relvan-cli read    --port PORT -o FILE.bin [--no-backup] [COMMON]
    relvan-cli write   --port PORT [--port PORT2 ...] -i FILE.bin [--no-wait] [--no-backup]
                       [--terminal-number FIRST] [--alias PATTERN] [--report R.csv] [COMMON]
    relvan-cli write   --plan PLAN.csv -i FILE.bin [--no-wait] [--no-backup] [--report R.csv] [COMMON]
    relvan-cli info    --port PORT [COMMON]
    relvan-cli dump    FILE.bin [--json] [--all] [--section NAME ...] [--show-keys] [COMMON]
    relvan-cli diff    A.bin B.bin [--json] [--show-keys] [COMMON]
    relvan-cli modules FILE.bin DIR [COMMON]
    relvan-cli image   DIR FILE.bin [--band 0|2|4] [COMMON]
    relvan-cli contacts export|import FILE.bin CSV [COMMON]
    relvan-cli channels export|import FILE.bin CSV [COMMON]
    relvan-cli check    FILE.bin [--json] [COMMON]
    relvan-cli --help | --version

    COMMON is any of: --lang 0|1|2  --password TEXT  --password-file FILE  --log
                      --ini PATH  --code-page NAME

DESCRIPTION
    relvan-cli runs the operations of the Relvan CPS window from scripts: it reads a
    radio's whole configuration into a settings file (*.bin, the 239,864-byte settings
    image), writes a settings file to one or several radios at once, and shows what a
    settings file holds. Options may stand before or after the command, as
    "--opt VALUE" or "--opt=VALUE"; "--" ends the options.

COMMANDS
    read --port PORT -o FILE.bin
        Reads modules 0, 2, 4, 6, 7, 9 and 11 from the radio and saves the settings file.
        FILE.bin is written only after a complete read, through a temporary file that
        replaces it at the end; a failed read leaves an existing FILE.bin untouched.

    write --port PORT [--port PORT2 ...] -i FILE.bin [--no-wait]
        Writes the settings file to the radio on each PORT; several ports are
        programmed in parallel. Each port prints one summary line on standard
        output, "PORT: ok" or "PORT: failed: MESSAGE"; the status is 1 when any port
        failed. A radio whose band differs from the file's is not written. --no-wait
        skips the run-out of about 22 s while the radio restarts after the write.

        Each radio its own identity: --terminal-number FIRST gives the radios FIRST,
        FIRST + 1, ... in the order of the --port options; --alias PATTERN sets each
        radio's terminal alias from the pattern, where %n is the radio's terminal
        number, %i its position (1 for the first port), %% a percent sign, and a
        width pads with zeros ("Car %02i" gives "Car 01", "T%n" gives "T1001").
        --plan PLAN.csv lists the radios instead: a UTF-8 CSV file with the header
        "port,terminal_number,alias" and one row per radio (an empty number or alias
        keeps the file's own). Everything is checked before any radio is contacted:
        numbers of at most 8 digits, none twice, aliases within the field's 32 bytes
        in the code page. Each summary line names what the radio received, e.g.
        "PORT: ok (terminal number 1001, alias "Car 01")". After such a write a report
        (port, terminal_number, alias, band, software_version, result, time) is saved
        as CSV beside FILE.bin (FILE_fleet_YYYY-MM-DD_HHMMSS.csv) or to --report R.csv;
        --report also asks for one after a plain write to several ports.

    info --port PORT
        Opens a read ("AT 0", "cpsinit", end command) and prints the radio's band
        ("136-174MHz", "350-400MHz" or "400-470MHz"), hardware and software version
        as the lines "band: ...", "hardware: ...", "software: ...".

    dump FILE.bin [--json] [--all] [--section NAME ...]
        Shows every section of the settings file: general settings, lone worker and
        emergency, digital and analog channels, zones, contacts, receive groups,
        messages, call logs, scan lists, identity and shortcut keys, encryption keys,
        band. Tables show the records in use only (named records, or the records below
        their count); --all shows every record and the reserved bytes too. --section
        limits the output to the named sections. Encryption key values are secrets:
        they read "(set)" or "(empty)" unless --show-keys is given.

    diff A.bin B.bin [--json]
        Lists every field whose bytes differ, by section, record and field name, with
        both values. Every byte of the image belongs to one field, reserved bytes
        included, so two files that differ always show at least one line. The exit
        status is 0 whether or not the files differ. A changed encryption key value
        reads "(set) -> (changed)" (or "(empty)" on the side without one) unless
        --show-keys is given.

    modules FILE.bin DIR
        Converts the settings file into the module images the radio receives and
        writes DIR/slot0.bin, slot2.bin, slot4.bin, slot6.bin and slot7.bin (DIR is
        created when missing). As for a write, the digital channels and zones are the
        leading named records, and the scan lists go up to the last one with members.

    image DIR FILE.bin [--band 0|2|4]
        Converts DIR/slotN.bin (N = 0, 2, 4, 6, 7, 9, 11) as a read from the radio
        would, and saves the settings file. A missing slot file counts as zeros; a
        slot file shorter than its module is an error. The modules do not carry the
        band: --band sets it (default 0).

    contacts export FILE.bin CSV
    contacts import FILE.bin CSV
        Exports the contact tables of the settings file to CSV, or replaces them with
        the contacts of a CSV file. CSV "-" is standard output or input. The file is
        UTF-8 with the header row "kind,name,number" (columns in any order, further
        columns ignored) and one row per contact: kind "group" or "private", the name
        (at most 16 bytes in the code page, unique within its kind) and the number (up
        to 10 digits, may be empty). The all-call entry is not listed; it stays row 0 of
        the group contacts. Fields holding commas, quotes or line breaks are quoted
        with double quotes; a byte order mark is accepted. Import takes at most 511
        group and 500 private contacts. It changes nothing when any line is refused,
        and names every refused line on standard error ("CSV: line N: reason").
        Channels and receive group members keep the contacts whose names remain; the
        others call the all-call entry or leave their groups. Group contacts get the
        type text of the language (--lang).

    channels export FILE.bin CSV
    channels import FILE.bin CSV
        The digital channel table as CSV (UTF-8, header row, CSV "-" is standard
        output or input). Columns: name, rx_mhz, tx_mhz (MHz, up to 5 decimals),
        color_code (0-15), time_slot (0 none, 1, 2), contact_type (0 group, 1 private),
        contact_name, then the record's other bytes: rx_only, access_mode,
        rx_group_list, auto_scan, scan_list, encryption, encryption_key, contact (the
        contact's row, used only to tell apart two contacts of one name; may be left
        out) and reserved_31, reserved_37 (hexadecimal). An export imported again
        changes no byte. Import checks every row first (frequencies within the file's
        band, names unique and within 32 bytes in the code page, contact names known,
        at most 512 rows) and changes nothing when any row is refused, naming each on
        standard error. Zone and scan list members of channels whose names are in the
        file follow them to their new rows; members of the others leave their lists.

    check FILE.bin [--json]
        Lists what is wrong or doubtful in the settings file, one line each:
        "error: PLACE: ..." for what the radio cannot use (a band byte that names no
        band, a frequency outside the band, a count beyond its table) and
        "warning: PLACE: ..." for what was probably not meant (a missing contact, two
        channels, contacts or zones of one name, a zone or scan list member that names
        no channel: such members are kept on purpose). PLACE is the section, record
        and field as dump names them. The status is 1 when there is an error.

OPTIONS
    --port PORT        serial port: a device path (/dev/ttyUSB0, a pseudo-terminal)
                       or a port name.
    -o, --output FILE  read: the settings file to save.
    -i, --input FILE   write: the settings file to send.
    --no-wait          write: do not wait for the radio's restart run-out.
    --terminal-number FIRST
                       write: terminal numbers FIRST, FIRST + 1, ... in port order.
    --alias PATTERN    write: each radio's terminal alias (%n number, %i position).
    --plan PLAN.csv    write: ports, terminal numbers and aliases from a CSV file.
    --report R.csv     write: where the report of a fleet write goes.
    --no-backup        read, write: keep no automatic backup (see BACKUPS).
    --json             dump, diff: JSON on standard output (see JSON below).
    --all              dump: every record and reserved bytes too.
    --section NAME     dump: only this section; may be repeated.
    --show-keys        dump, diff: show encryption key values as they are.
    --band 0|2|4       image: the band of the new settings file: 0 136-174 MHz,
                       2 350-400 MHz, 4 400-470 MHz.
    --lang 0|1|2       language of the messages: 0 Chinese, 1 English, 2 Turkish
                       (the messages that exist in Turkish). Default: LanguageType of
                       DeviroZered.ini, else 0.
    --password TEXT    the password when the radio asks for one. Any user of the
                       machine can read it in the process list while the program
                       runs: prefer --password-file or RELVAN_PASSWORD.
    --password-file FILE
                       the password is the first line of FILE, which must be a
                       regular file that only its owner may read and change (mode
                       600 or 400); the safer way for scripts. Without any password
                       option or RELVAN_PASSWORD the password is asked on the
                       terminal without echo; without a terminal the operation ends
                       as when the dialog is closed.
    --log              write the diagnostic log of the serial exchange.
    --ini PATH         the DeviroZered.ini to take the language from.
    --code-page NAME   code page of the text fields (an iconv name; default GBK).
    -h, --help         this text.
    --version          the version.

EXIT STATUS
    0   success
    1   the radio, the port or a file failed; the message is on standard error, in
        the language of --lang or of DeviroZered.ini
    2   wrong command line

    Progress of read, write and info goes to standard error: a bar on a terminal,
    plain lines "PORT: NN% status" otherwise; the radio's and the link's messages as
    "PORT: message". Standard output carries only results (dump, diff, info, the
    summary lines of write). The module transfer files of each port go to a folder
    of their own in the per-user cache folder ($XDG_CACHE_HOME/Relvan, else
    ~/.cache/Relvan, which only the user may enter), removed at the end, also when
    the program is ended by a signal; --log writes the diagnostic log to its usual
    folder.

ENVIRONMENT
    RELVAN_PASSWORD    the password when neither --password nor --password-file is
                       given. Safer than --password (other users do not see a
                       process's environment), less safe than a private file.

BACKUPS
    Every configuration read completely from a radio, and every one about to be
    written to a radio (once the radio's band has matched, before any module is
    sent), is kept as a settings file in the per-user backup folder
    "<data>/Relvan/backups" (on Linux ~/.local/share/Relvan/backups, or below
    $XDG_DATA_HOME), named by local date and time, port, direction, band and the
    radio's software version:
        2026-12-12_143005_ttyUSB0_read_400-470_V2.03.bin
    A backup that cannot be written is reported once on standard error and never
    stops the read or the write. At the start of a read or write, backups older
    than 365 days are removed, but never the 20 newest. --no-backup, or
    "AutoBackup=0" in DeviroZered.ini, switches the backups off.

FILES
    DeviroZered.ini    section "ProductInfo", keys "LanguageType" (0, 1, 2) and
                       "AutoBackup" (0 off; missing or other numbers on); next to
                       the executable when that folder is writable, else in the
                       per-user configuration folder ($XDG_CONFIG_HOME/Relvan, else
                       ~/.config/Relvan), as the window keeps it. relvan-cli only
                       reads it.

JSON
    dump --json prints one object:
      {"format": "relvan-settings", "layout_version": 1, "file": ..., "code_page": ...,
       "band": "400-470MHz" | null, "sections": {SECTION: ...}}
    Key values read "(set)" or "(empty)" unless --show-keys is given.
    A single block (general, lone_worker, identity, ...) is an object of fields; a
    table (digital_channels, zones, ...) is an array of records, each with "record"
    (its 0-based position) and its fields. Arrays inside a record (zone channels,
    scan list and receive group members, shortcut keys) are arrays of objects with
    "element" and their fields. Values: integers and frequencies (MHz, five decimals)
    are numbers; texts are strings decoded from the code page; tones are their choice
    texts ("OFF", "67.0Hz", "D023N"); reserved and raw bytes, and words that hold no
    valid frequency or tone, are hexadecimal strings.

    diff --json prints {"format": "relvan-settings-diff", "layout_version": 1, "a": ...,
    "b": ..., "count": N, "differences": [...]}, each difference with "path",
    "section", "record" (null for a single block), "field", "element" and
    "element_field" (null outside arrays), "offset" and "width" (bytes in the image),
    "a" and "b" (the values as in dump; bytes in hexadecimal when the readings are
    equal but the bytes are not).

    Field names never change within a layout_version.

SECTIONS
)USAGE";

// The tail can use a plain raw-string delimiter because nothing in it closes a parenthesis just
// before a quote. It starts with a newline; since the last section line already ends in one, a
// blank line separates the section list from the EXAMPLES heading.
constexpr std::string_view kTail = R"(
EXAMPLES
    relvan-cli read --port /dev/ttyUSB0 -o radio1.bin
    relvan-cli write --port /dev/ttyUSB0 --port /dev/ttyUSB1 -i fleet.bin
    relvan-cli write --port /dev/ttyUSB0 --port /dev/ttyUSB1 -i fleet.bin \
                     --terminal-number 1001 --alias "Car %02i"
    relvan-cli dump radio1.bin --section digital_channels --section zones
    relvan-cli diff fleet.bin radio1.bin --json
    relvan-cli modules fleet.bin modules/ && relvan-cli image modules/ again.bin
    relvan-cli contacts export fleet.bin contacts.csv
    relvan-cli channels export fleet.bin channels.csv
    relvan-cli check fleet.bin
    relvan-cli contacts import fleet.bin contacts.csv
)";

}  // namespace

// Assembles the text fresh on every call and returns it by value. Nothing is cached between calls.
std::string UsageText() {
  // Starts from a copy of the head, so the constant itself is never modified.
  std::string s(kHead);
  // Each output line of section names begins with three spaces. Every name is then prefixed by one
  // more space, so the first name on a line starts after four spaces, in line with the indentation
  // of the head's other sections.
  std::string line = "   ";
  // Names appear in the order of kSections, filling each line left to right before a new one
  // starts.
  for (const Section& sec : kSections) {
    // The check runs before the name is added, counting the separating space, so an emitted line
    // never exceeds 84 characters while names fit. For example, a line of 78 characters plus
    // "zones" gives 78 + 5 + 1 = 84, which is not over the limit, so the name joins that line. At
    // 79 characters the sum is 85, and the line is flushed first.
    if (line.size() + sec.name.size() + 1 > 84) {
      // The full line is written out with its newline, and a new indented line begins for the name
      // that did not fit.
      s += line + "\n";
      // The reset restores the same three-space indent as the first line, so every wrapped line
      // lines up.
      line = "   ";
    }
    // The separating space is added even for the first name of a line, which produces the fourth
    // column of indentation rather than a gap between names.
    line += " ";
    line += sec.name;
  }
  // The last partly filled line is flushed here; without this step the final names would be lost.
  // If kSections had no entries, this would still emit one line holding only the indent.
  s += line + "\n";
  // The tail is appended last. Its leading newline provides the blank line before EXAMPLES.
  s += kTail;
  // The result holds head, section lines and tail in that fixed order.
  return s;
}

}  // namespace relvan::cli
