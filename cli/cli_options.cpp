/*
 * Turns the command line into a CliOptions, or into an Invalid error that carries the message to
 * print. parse_options first sorts each argument into an input, a switch or an option with a
 * value, then converts the two numeric options from text and checks their ranges, and last refuses
 * combinations that do not go together. The first problem found ends the parsing, so the order of
 * the checks decides which message the user sees. No check here asks whether a path exists.
 * usage_text holds the help for the same options.
 */
#include "cli_options.h"

namespace velmora::cli {

// The numbers in this text, such as the default picture size and the exit statuses, are typed by
// hand. Nothing ties them to the constants they describe, so a change to one of those has to be
// repeated here.
QString usage_text() {
    return QStringLiteral(
        "Usage: velmora-cli [OPTIONS] INPUT...\n"
        "       velmora-cli --outline FILE [--text]\n"
        "\n"
        "Takes the same content out of many Word documents, as the Velmora window does.\n"
        "\n"
        "INPUT                    a Word file, or a folder (walked with all its subfolders)\n"
        "                         INPUTs in the order given; a folder folder by folder, names\n"
        "                         in natural order (report_2 before report_10); a --template\n"
        "                         met by the walk is passed over\n"
        "-r, --rules FILE         the rules, as a rules file\n"
        "-t, --template FILE      a template .docx: its placeholders become the rules\n"
        "    --dump-rules FILE    write the rules in force as a rules file; '-' = stdout\n"
        "                         (no INPUT needed: -t T --dump-rules F converts a template)\n"
        "    --suggest-rules FILE propose rules from the INPUT documents (two or more of one\n"
        "                         layout: the places that differ between them, beside labels\n"
        "                         that do not) and write them as a rules file; '-' = stdout.\n"
        "                         Unless -q, one line per rule with its values on the first\n"
        "                         three documents goes to stderr. With --json or --xlsx, those\n"
        "                         are written with the proposed rules\n"
        "    --preview            evaluate on the first document only\n"
        "-j, --jobs N             read documents on N threads (default: one per processor;\n"
        "                         1 = one thread); the outputs are the same for every N\n"
        "-o, --xlsx FILE          write the result workbook (summary and detail sheets, and\n"
        "                         \"未能读取\" for inputs that could not be read)\n"
        "    --picture-size original|N\n"
        "                         the workbook stores a picture whose long side is over N\n"
        "                         pixels at N (default 1280; JPEG for photographs, PNG for\n"
        "                         transparency and line art), smaller ones as they are;\n"
        "                         original: every picture as it is\n"
        "    --json FILE          write documents, load errors and results as JSON; '-' = stdout\n"
        "-q, --quiet              no progress on stderr\n"
        "    --outline FILE       print FILE's structure as JSON, numbered as the rules count\n"
        "                         (tables, rows, columns from 1, pictures from 0), and exit;\n"
        "                         with --text, as text for a terminal\n"
        "    --times              the time each phase took, on stderr at the end\n"
        "-h, --help               this text\n"
        "    --version            the version\n"
        "\n"
        "An output that is a device or a FIFO (/dev/null, /dev/stdout) is written to as it is;\n"
        "a symbolic link is followed and its target replaced; any other file is replaced only\n"
        "by a complete one.\n"
        "\n"
        "Exit status: 0 all went well; 1 some input could not be loaded; 2 bad usage (an\n"
        "output naming an input, the rules file, the template or another output among it), a\n"
        "bad rules file, a template that failed to load, --xlsx with no results, or\n"
        "--suggest-rules with fewer than two documents loaded; 3 the workbook, JSON or rules\n"
        "file could not be written (an earlier file is kept), or the workbook's pictures would\n"
        "pass the 4 GB a workbook holds (a smaller --picture-size makes it fit); 4 the workbook\n"
        "was written but a sheet could not hold every result.\n");
}

namespace {

// Beyond this, threads only cost memory: each holds a few documents at a time.
constexpr int kMaxJobs = 256;
// Larger than any picture a document holds whole (a side of a JPEG or PNG is at most 65,535).
constexpr int kMaxPictureSize = 65535;

Error usage_error(const QString& text) {
    return Error{ErrorKind::Invalid, text};
}

} // namespace

// Both lists leave out the program name and are read with the same index, so native_args must
// match args one for one; an empty native_args makes the inputs come from the text.
Result<CliOptions> parse_options(const QStringList& args, const QList<QByteArray>& native_args) {
    CliOptions options;
    CliOptions* o = &options;
    // Ties an option's names to the string its value goes into. The pointers lead into `options`
    // and the two locals below, so the table is good only inside this call. A new option with a
    // value needs a row here and no new branch in the loop.
    struct ValueOption {
        const char* short_name;
        const char* long_name;
        QString* value;
    };
    // Numeric options are collected as text like the rest, so that "given twice" and "needs a
    // value" work for them too; they are converted after the loop.
    QString jobs;
    QString picture_size;
    const ValueOption value_options[] = {
        {"-r", "--rules", &o->rules},
        {"-t", "--template", &o->template_path},
        {nullptr, "--dump-rules", &o->dump_rules},
        {nullptr, "--suggest-rules", &o->suggest_rules},
        {"-o", "--xlsx", &o->xlsx},
        {nullptr, "--json", &o->json},
        {"-j", "--jobs", &jobs},
        {nullptr, "--picture-size", &picture_size},
        {nullptr, "--outline", &o->outline},
    };
    bool only_inputs = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A lone "-" and an empty argument count as inputs, since neither is an option. After "--"
        // even "-h" is an input, which is how a file whose name starts with a dash can be given.
        if (only_inputs || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            o->inputs << (i < native_args.size() ? FilePath::from_native(native_args.at(i))
                                                 : FilePath::from_text(arg));
            continue;
        }
        if (arg == QLatin1String("--")) {
            only_inputs = true;
            continue;
        }
        // Does not return at once: the loop goes on, so a malformed option later on the line still
        // fails, as in "--help --jobs 0".
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            o->help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            o->version = true;
            continue;
        }
        if (arg == QLatin1String("-q") || arg == QLatin1String("--quiet")) {
            o->quiet = true;
            continue;
        }
        if (arg == QLatin1String("--times")) {
            o->times = true;
            continue;
        }
        if (arg == QLatin1String("--preview")) {
            o->preview = true;
            continue;
        }
        if (arg == QLatin1String("--text")) {
            o->text = true;
            continue;
        }
        // "--name=value" or "--name value" / "-n value".
        QString name = arg;
        QString value;
        bool inline_value = false;
        // Splits at the first '=', so "--json=a=b.json" gives the name "--json" and the value
        // "a=b.json".
        const int eq = arg.indexOf(QLatin1Char('='));
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            inline_value = true;
        }
        const ValueOption* found = nullptr;
        for (const ValueOption& v : value_options) {
            // The null test is for options without a short form.
            if ((v.short_name && name == QLatin1String(v.short_name)) ||
                name == QLatin1String(v.long_name)) {
                found = &v;
            }
        }
        // Also reached by "-j4" and "-j=4", because a short option takes its value only from the
        // next argument, and by a switch given a value, such as "--quiet=1".
        if (!found) {
            return usage_error(QStringLiteral("unknown option: %1").arg(arg));
        }
        if (!inline_value) {
            if (i + 1 >= args.size()) {
                return usage_error(QStringLiteral("option %1 needs a value").arg(arg));
            }
            // Takes the next argument whatever it looks like: "--json -" must work, and so "-o -q"
            // names a workbook "-q" rather than asking for quiet. Moving i here keeps the value
            // from being read again as an input.
            value = args.at(++i);
        }
        // Catches "--json=" as well as an empty next argument. The rest of the function reads an
        // empty string as "not given", so an empty value must not get through.
        if (value.isEmpty()) {
            return usage_error(QStringLiteral("option %1 needs a value").arg(name));
        }
        // A filled target means an earlier occurrence, under either name: "-r a --rules b" fails
        // here.
        if (!found->value->isEmpty()) {
            return usage_error(QStringLiteral("option %1 given twice").arg(name));
        }
        *found->value = value;
    }
    // Without --jobs the field keeps its 0, one thread per processor; a typed 0 is refused. Text
    // that is no number, or too large for an int, clears ok.
    if (!jobs.isEmpty()) {
        bool ok = false;
        o->jobs = jobs.toInt(&ok);
        if (!ok || o->jobs < 1 || o->jobs > kMaxJobs) {
            return usage_error(
                QStringLiteral("option --jobs needs a number from 1 to %1").arg(kMaxJobs));
        }
    }
    // The word has to match exactly, in lower case; anything else must be a number within the
    // limits.
    if (picture_size == QLatin1String("original")) {
        o->picture_size = kOriginalPictureSize;
    } else if (!picture_size.isEmpty()) {
        bool ok = false;
        o->picture_size = picture_size.toInt(&ok);
        if (!ok || o->picture_size < kMinPictureSize || o->picture_size > kMaxPictureSize) {
            return usage_error(
                QStringLiteral("option --picture-size needs original or a number from %1 to %2")
                    .arg(kMinPictureSize)
                    .arg(kMaxPictureSize));
        }
    }
    // Help and version skip the checks on combinations below, so "--help" works without an INPUT.
    if (o->help || o->version) {
        return options;
    }
    if (o->text && o->outline.isEmpty()) {
        return usage_error(QStringLiteral("--text goes with --outline"));
    }
    // Tests the typed text, not o->picture_size, which holds a default even when the option was
    // not given. It also stops --picture-size with --outline, which is why the list below does not
    // name it.
    if (!picture_size.isEmpty() && o->xlsx.isEmpty()) {
        return usage_error(QStringLiteral("--picture-size goes with --xlsx"));
    }
    if (!o->outline.isEmpty()) {
        // One document's structure: nothing to evaluate, nothing else to write.
        const bool alone = o->inputs.isEmpty() && o->rules.isEmpty() &&
                           o->template_path.isEmpty() && o->dump_rules.isEmpty() &&
                           o->suggest_rules.isEmpty() && o->xlsx.isEmpty() && o->json.isEmpty() &&
                           !o->preview;
        if (!alone) {
            return usage_error(
                QStringLiteral("--outline FILE takes no INPUT and no other rules or output"));
        }
        // Returns before the check for an INPUT, which an outline does not have. --jobs, --quiet
        // and --times are let through.
        return options;
    }
    if (!o->rules.isEmpty() && !o->template_path.isEmpty()) {
        return usage_error(QStringLiteral("give at most one of --rules and --template"));
    }
    const bool has_rules = !o->rules.isEmpty() || !o->template_path.isEmpty();
    if (!o->suggest_rules.isEmpty()) {
        // The rules come from the documents: none may be given, and there must be documents.
        if (has_rules) {
            return usage_error(QStringLiteral("--suggest-rules takes no --rules or --template"));
        }
        if (o->suggest_rules == QLatin1String("-") && o->json == QLatin1String("-")) {
            return usage_error(
                QStringLiteral("--suggest-rules and --json cannot both write to standard output"));
        }
    }
    // As --suggest-rules has already refused given rules, --suggest-rules together with
    // --dump-rules always ends here; the two can never compete for standard output.
    if (!o->dump_rules.isEmpty() && !has_rules) {
        return usage_error(QStringLiteral("--dump-rules needs --rules or --template"));
    }
    if (o->dump_rules == QLatin1String("-") && o->json == QLatin1String("-")) {
        return usage_error(
            QStringLiteral("--dump-rules and --json cannot both write to standard output"));
    }
    // Converting rules (a template into a rules file) needs no document.
    if (o->inputs.isEmpty() && o->dump_rules.isEmpty()) {
        // Applies to --suggest-rules as well. Inputs without any rules are accepted, and so is a
        // single input for --suggest-rules: the number of documents is not checked here.
        return usage_error(QStringLiteral("no INPUT given"));
    }
    return options;
}

} // namespace velmora::cli
