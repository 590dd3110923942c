/*
 * Turns the command line into an Options value, or throws a UsageError at the first thing it
 * cannot follow. ParseOptions goes over the arguments twice: once for --help alone, then from left
 * to right, each limited value passing through a reader that checks it before it is stored. The
 * rules that tie --analysis to other options wait until the loop is done, so the order on the
 * command line does not matter to them. The lead and row limits in the usage text and in the
 * checks are the same constants, so the two stay in step.
 */
#include "cli/options.h"

#include <iterator>

#include "core/cp1251.h"
#include "core/input_excerpt.h"
#include "core/limits.h"
#include "core/number_text.h"
#include "core/trend_analysis.h"

namespace cli {

namespace {

// "90, 95 or 99".
std::string LevelsText() {
  std::string text;
  const size_t count = std::size(vega::kConfidenceLevels);
  for (size_t i = 0; i < count; ++i) {
    // With three levels, i = 1 gets ", " because 2 < 3, and i = 2, the last, gets " or ".
    if (i > 0) text += i + 1 < count ? ", " : " or ";
    text += std::to_string(vega::kConfidenceLevels[i]);
  }
  return text;
}

}  // namespace

const std::string& Usage() {
  // Built on the first call and kept, so the reference returned stays valid for later use.
  static const std::string usage =
      "Usage: vega-report [options] [--] FILE...\n"
      "\n"
      "Fits a linear trend to every series of each table file, CSV file or\n"
      "text with separators (- is standard input), tests the residuals by their\n"
      "turning points and forecasts L periods ahead, printing the report. Of\n"
      "several files, each output follows a line ==> FILE <==, or is one JSON\n"
      "document a line.\n"
      "\n"
      "  --lead L           lead period, " + std::to_string(vega::kMinLeadPeriod) + " to " +
      std::to_string(vega::kMaxLeadPeriod) + " (default " + std::to_string(vega::kDefaultLeadPeriod) + ")\n" +
      "  --rows N           number of observations N, " + std::to_string(vega::kMinDataRows) + " to " +
      std::to_string(vega::kMaxDataRows) + " (default: the file's)\n" +
      "  --decimal C        decimal separator (default: the locale's)\n"
      "  --encoding E       report text as utf-8 (default) or cp1251 bytes\n"
      "  --transpose        turn the table read, rows becoming columns\n"
      "  --sheet N|NAME     the workbook's sheet: its number from 1, or its name\n"
      "                     (default: the first that holds a cell)\n"
      "  --forecast-list    print the trend values instead of the report\n"
      "  --json             print the results as one JSON document\n"
      "  --output-dir DIR   write each file's output to DIR/NAME.txt (.json with\n"
      "                     --json), NAME the file's name without its extension\n"
      "  --analysis         print the trend analysis instead of the report (with\n"
      "                     --json: beside each series)\n"
      "  --level P          the analysis' confidence level: " + LevelsText() + " (default " +
      std::to_string(vega::kDefaultConfidenceLevel) + ")\n" +
      "  --help             print this text\n"
      "  --                 end of the options: what follows are files, even\n"
      "                     when their names begin with \"-\"\n";
  return usage;
}

namespace {

// An integer read as the parameters dialog reads its fields; unlike the
// dialog, a value outside the field's limits is refused rather than clamped,
// so that a script learns that it asked for something else.
int IntegerValue(const std::string& name, const std::string& value, int min, int max) {
  std::int32_t number = 0;
  if (!vega::TryParseInteger(value, number)) throw UsageError(name + ": not an integer: '" + vega::ExcerptUtf8(value) + "'");
  // Both limits are themselves allowed.
  if (number < min || number > max) {
    throw UsageError(name + ": not within " + std::to_string(min) + " to " + std::to_string(max) + ": '" +
                     vega::ExcerptUtf8(value) + "'");
  }
  return number;
}

int LevelValue(const std::string& value) {
  std::int32_t number = 0;
  // The number is looked at only once the text has parsed. Both failures share one message, since
  // the list of levels answers either.
  if (!vega::TryParseInteger(value, number) || !vega::IsConfidenceLevel(number)) {
    throw UsageError("--level: " + LevelsText() + ", not '" + vega::ExcerptUtf8(value) + "'");
  }
  return number;
}

// Accepts exactly one code point: NextUtf8 takes the first off the view, and anything left over
// means the value held more, so ",," is refused. An empty value skips the block and reaches the
// same throw.
char DecimalValue(const std::string& value) {
  std::string_view rest = value;
  if (!rest.empty()) {
    const char32_t code = vega::NextUtf8(rest);
    if (rest.empty() && vega::IsUsableDecimalSeparator(code)) return vega::Cp1251FromUnicode(code);
  }
  throw UsageError("--decimal: not a usable separator: '" + vega::ExcerptUtf8(value) + "'");
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  // Done first, so that a faulty option beside --help does not hide the usage text. Whole
  // arguments are compared, values among them: "--sheet --help" asks for help, while
  // "--sheet=--help" names a sheet.
  for (const auto& arg : args) {
    if (arg == "--") break;
    if (arg == "--help") {
      options.help = true;
      return options;
    }
  }
  // The encoding and the output kind start from a default, so their fields cannot tell whether the
  // option was given; "--encoding utf-8" twice would go unnoticed without a flag of its own.
  bool seenEncoding = false;
  bool seenOutput = false;
  bool seenStandardInput = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" and an empty argument are shorter than two characters and so count as files. An
    // option's separate value does not come through here, as value() has already moved i past it.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (arg == kStandardInput) {
        // Standard input holds one table; a second read would find nothing.
        if (seenStandardInput) throw UsageError("standard input (-) given twice");
        seenStandardInput = true;
      }
      options.files.push_back(arg);
      continue;
    }
    // Only the first "=" splits, so "--sheet=a=b" has the value "a=b". With none, substr takes the
    // whole argument as the name. "--sheet=" gives an empty value, which is still a value and
    // keeps the next argument from being taken.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> inlineValue;
    if (equals != std::string::npos) inlineValue = arg.substr(equals + 1);
    // Takes the next argument whatever it begins with, so "--lead -5" fails on the limits and not
    // as a missing value. It moves the loop's own i, so an option must call it once at most.
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(name + ": missing value");
      return args[++i];
    };
    // Both output options share one flag, so a repeated --json gets the same message as --json
    // beside --forecast-list.
    const auto flag = [&](Output output) {
      if (inlineValue) throw UsageError(name + ": takes no value");
      if (seenOutput) throw UsageError("only one of --forecast-list and --json");
      seenOutput = true;
      options.output = output;
    };
    // Called before value(), so that a repeated option is reported as such even when its second
    // value is missing or wrong.
    const auto once = [&](bool seen) {
      if (seen) throw UsageError(name + ": given twice");
    };
    if (name == "--lead") {
      once(options.lead.has_value());
      options.lead = IntegerValue(name, value(), vega::kMinLeadPeriod, vega::kMaxLeadPeriod);
    } else if (name == "--rows") {
      once(options.rows.has_value());
      options.rows = IntegerValue(name, value(), vega::kMinDataRows, vega::kMaxDataRows);
    } else if (name == "--decimal") {
      once(options.decimal.has_value());
      options.decimal = DecimalValue(value());
    } else if (name == "--encoding") {
      once(seenEncoding);
      seenEncoding = true;
      const std::string encoding = value();
      if (encoding == "utf-8") {
        options.encoding = Encoding::kUtf8;
      } else if (encoding == "cp1251") {
        options.encoding = Encoding::kCp1251;
      } else {
        throw UsageError("--encoding: utf-8 or cp1251, not '" + vega::ExcerptUtf8(encoding) + "'");
      }
    } else if (name == "--output-dir") {
      once(options.outputDir.has_value());
      options.outputDir = value();
    } else if (name == "--transpose") {
      if (inlineValue) throw UsageError(name + ": takes no value");
      once(options.transpose);
      options.transpose = true;
    } else if (name == "--sheet") {
      once(options.sheet.has_value());
      options.sheet = value();
    } else if (name == "--forecast-list") {
      flag(Output::kForecastList);
    } else if (name == "--json") {
      flag(Output::kJson);
    } else if (name == "--analysis") {
      if (inlineValue) throw UsageError(name + ": takes no value");
      once(options.analysis);
      options.analysis = true;
    } else if (name == "--level") {
      once(options.level.has_value());
      options.level = LevelValue(value());
    } else {
      // Names are compared whole, so a shortened "--lea" ends here too.
      throw UsageError("unknown option " + vega::ExcerptUtf8(arg));
    }
  }
  if (options.level && !options.analysis) throw UsageError("--level: only with --analysis");
  if (options.analysis && options.output == Output::kForecastList) {
    throw UsageError("only one of --analysis and --forecast-list");
  }
  // Also reached when an option took the only name as its value, as in "--sheet table.csv".
  if (options.files.empty()) throw UsageError("no table file given");
  return options;
}

}  // namespace cli
