// calvoracon's dialogue: in-process, that every question is flushed before its answer is read; end to end,
// the real program with its answers typed ahead through a pipe, in a scratch working directory where it
// reads and writes "hizlist.txt".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <concepts>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/dialogue.h"
#include "console/table.h"
#include "console_scratch_dir.h"

#ifndef CALVORACON_PATH
#error "CALVORACON_PATH must name the calvoracon program"
#endif

namespace {

const std::string sourceQuestion = " dosya okunsun 1 ver , rasgele olusturulsun 2 ver  ";
const std::string rowCountQuestion = " dongu sayisi ver x<600001 den kucuk olmali tanimli alan o kadar ";
const std::string saveQuestion = " dosya yazilsin mi hayir 0 evet 1 ver ";
const std::string workloadQuestion = " dalga 1, parca 2, mekan 3, zaman 4 sayisini gir   ";
const std::string continueQuestion =
    " cikmak icin  0 , basa don 1 , fonksiyonlar devam icin  2 sayisini gir ";
const std::string farewell = " program bitti \n";
const std::string saved = " rasgele sayi  hizlist.txt  dosyas\xC4\xB1 olarak  kaydedildi ";
const std::string countLine = " okunan liste sayisi ";

// The result display and the continue question after it.
std::string result(const std::string& shown, const std::string& whole) {
  return "\nSonuc: " + shown + " ==  " + whole + "\n\n" + continueQuestion;
}
// The workload question after a line end.
const std::string workload = "\n" + workloadQuestion;

struct ConsoleRun {
  int status = -1;
  std::string out;
  std::string err;
};

enum class Input { pipe, closed };

// Runs calvoracon in `dir` with `answers` written to its standard input through a pipe (or with standard
// input closed), under the Turkish locale (a decimal comma), which the program must not follow.
ConsoleRun runConsole(const ScratchDir& dir, const std::string& answers, Input input = Input::pipe) {
  std::signal(SIGPIPE, SIG_IGN);  // the program may end before it has read everything
  const std::string command =
      "cd '" + dir.path().string() + "' && LC_ALL=tr_TR.UTF-8 exec '" CALVORACON_PATH "' >out.txt 2>err.txt";
  int status = -1;
  if (input == Input::closed) {
    status = std::system((command + " <&-").c_str());
  } else {
    FILE* pipe = popen(command.c_str(), "w");
    if (pipe == nullptr) return {};
    std::fwrite(answers.data(), 1, answers.size(), pipe);
    status = pclose(pipe);
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("out.txt"), dir.read("err.txt")};
}

// A table of dialogue cases: each case names its test (and prints as its name in failure messages), and
// runs calvoracon in a scratch folder of its own, which must end with status 0.
template <class Case>
class DialogueCases : public testing::TestWithParam<Case> {
 protected:
  ConsoleRun answered(const std::string& answers) {
    ConsoleRun run = runConsole(dir, answers);
    EXPECT_EQ(run.status, 0);
    return run;
  }

  const ScratchDir dir;
};
template <class Case>
requires std::same_as<decltype(Case::name), const char*>
void PrintTo(const Case& param, std::ostream* os) {
  *os << param.name;
}
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// The runs under tr_TR.UTF-8 prove nothing unless that locale exists: the set-up generates it.
TEST(ConsoleDialogue, TurkishLocaleOfTheRunsIsInstalled) {
  const locale_t turkish = newlocale(LC_ALL_MASK, "tr_TR.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(turkish, static_cast<locale_t>(0))
      << "tr_TR.UTF-8 is not installed: run scripts/install-test-deps.sh";
  freelocale(turkish);
}

// ---- flushing, in-process -----------------------------------------------------------------------------

// Output that is shown only when it is flushed.
class HeldOutput : public std::streambuf {
 public:
  std::string shown;
  std::string held;

 protected:
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) held.push_back(traits_type::to_char_type(ch));
    return traits_type::not_eof(ch);
  }
  int sync() override {
    shown += held;
    held.clear();
    return 0;
  }
};

// Hands out one answer line per read and notes what the user could see at that moment.
class TypedAnswers : public std::streambuf {
 public:
  TypedAnswers(std::vector<std::string> answers, const HeldOutput& output)
      : answers_(std::move(answers)), output_(output) {}
  std::vector<std::string> shownAtRead;
  bool anythingHeldAtRead = false;

 protected:
  int_type underflow() override {
    if (next_ == answers_.size()) return traits_type::eof();
    shownAtRead.push_back(output_.shown);
    anythingHeldAtRead = anythingHeldAtRead || !output_.held.empty();
    line_ = answers_[next_++] + "\n";
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::vector<std::string> answers_;
  const HeldOutput& output_;
  std::size_t next_ = 0;
  std::string line_;
};

TEST(ConsoleDialogue, EveryQuestionIsShownBeforeItsAnswerIsRead) {
  HeldOutput shown;
  TypedAnswers typed({"2", "3", "0", "1", "0"}, shown);
  std::ostream out(&shown);
  std::istream in(&typed);
  std::ostringstream err;
  const auto table = std::make_unique<console::Table>();
  console::runDialogue(in, out, err, *table);

  EXPECT_FALSE(typed.anythingHeldAtRead);
  const std::vector<std::string> questions = {sourceQuestion, rowCountQuestion, saveQuestion,
                                              workloadQuestion, continueQuestion};
  ASSERT_EQ(typed.shownAtRead.size(), questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const std::string& text = typed.shownAtRead[i];
    ASSERT_GE(text.size(), questions[i].size());
    EXPECT_EQ(text.substr(text.size() - questions[i].size()), questions[i]) << "read " << i;
  }
  EXPECT_EQ(shown.held, "");
  EXPECT_EQ(shown.shown.substr(shown.shown.size() - farewell.size()), farewell);
}

// ---- whole transcripts ------------------------------------------------------------------------------

struct TranscriptCase {
  const char* name;
  std::optional<std::string> listFile;  // content of hizlist.txt before the run
  std::string answers;
  std::string expected;
};

class Transcript : public DialogueCases<TranscriptCase> {};

TEST_P(Transcript, MatchesByteForByte) {
  const TranscriptCase& param = GetParam();
  if (param.listFile) dir.write("hizlist.txt", *param.listFile);
  const ConsoleRun run = answered(param.answers);
  EXPECT_EQ(run.out, param.expected);
  EXPECT_EQ(run.err, "");
}

// The first ten generated rows, each echoed twice (a table of ten rows lies in both echo ranges).
const std::string tenRowsEcho =
    "0 : 16838  5758  113   15\n0 : 16838  5758  113   15\n"
    "1 : 31051  5627  10   19\n1 : 31051  5627  10   19\n"
    "2 : 16212  4086  749   67\n2 : 16212  4086  749   67\n"
    "3 : 9084  2060  225   43\n3 : 9084  2060  225   43\n"
    "4 : 25089  1183  137   66\n4 : 25089  1183  137   66\n"
    "5 : 26966  4978  495   11\n5 : 26966  4978  495   11\n"
    "6 : 11367  54  31   45\n6 : 11367  54  31   45\n"
    "7 : 19882  5736  524   5\n7 : 19882  5736  524   5\n"
    "8 : 28394  2102  851   67\n8 : 28394  2102  851   67\n"
    "9 : 12754  1653  561   96\n9 : 12754  1653  561   96\n";

const std::string oneRowFile = "1\t2\t3\t4\n";
const std::string oneRowRead = sourceQuestion + " 0 : 1 2 3 4 \n" + countLine + "1";
const std::string int32MinProductRow = "0\t0\t-2147483648\t-2147483648\n";

INSTANTIATE_TEST_SUITE_P(
    Console, Transcript,
    testing::Values(
        // 10 random rows, no saving, Dalga (column sums 3696 and 434), then the farewell.
        TranscriptCase{"TypedAheadOnOneLine", std::nullopt, "2 10 0 1 0",
                       sourceQuestion + rowCountQuestion + tenRowsEcho + "\n" + saveQuestion + workload +
                           result("1.60406e+06", "1604064") + farewell},
        TranscriptCase{"AnswersOnSeparateLines", std::nullopt, "2\n10\n0\n1\n0\n",
                       sourceQuestion + rowCountQuestion + tenRowsEcho + "\n" + saveQuestion + workload +
                           result("1.60406e+06", "1604064") + farewell},
        TranscriptCase{"OtherSourceShowsTheLastResult", std::nullopt, "7 0",
                       sourceQuestion + result("0", "0") + farewell},
        TranscriptCase{"WorkloadFiveShowsZeroOnBothSides", oneRowFile, "1 1 2 5 0",
                       oneRowRead + workload + result("12", "12") + workload + result("0", "0") + farewell},
        TranscriptCase{"ContinueThreeRepeatsTheResult", oneRowFile, "1 1 3 0",
                       oneRowRead + workload + result("12", "12") + result("12", "12") + farewell},
        TranscriptCase{
            "ContinueOneAsksForTheSourceAgain", oneRowFile, "1 1 1 7 0",
            oneRowRead + workload + result("12", "12") + sourceQuestion + result("12", "12") + farewell},
        TranscriptCase{"MissingFileReadsNoRows", std::nullopt, "1 1 0",
                       sourceQuestion + countLine + "0" + workload + result("0", "0") + farewell},
        // Written by the window program: value\tvalue\tvalue\tvalue\n. Every workload over the same table.
        TranscriptCase{"WindowFormatFileUnderEveryWorkload", "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n",
                       "1 1 2 2 2 3 2 4 0",
                       sourceQuestion + " 0 : 1 2 3 4 \n 1 : 5 6 7 8 \n 2 : 9 10 11 12 \n" + countLine + "3" +
                           workload + result("504", "504") + workload + result("2079", "2079") + workload +
                           result("6480", "6480") + workload + result("40554", "40554") + farewell},
        TranscriptCase{"NegativeValuesWithCarriageReturns", "-3\t2\t5\t-7\r\n4\t-1\t0\t6\r\n",
                       "1 1 2 2 2 3 2 4 0",
                       sourceQuestion + " 0 : -3 2 5 -7 \n 1 : 4 -1 0 6 \n" + countLine + "2" + workload +
                           result("-5", "-5") + workload + result("20", "20") + workload +
                           result("-24", "-24") + workload + result("-674", "-674") + farewell},
        // 240001 is skipped; -5 and 240000 are kept. Parca: (-5 + 240000) * 3.
        TranscriptCase{"KeptAndSkippedValues", "240001\t-5\t240000\t3\n7\n", "1 2 0",
                       sourceQuestion + " 0 : -5 240000 3 7 \n" + countLine + "1" + workload +
                           result("719985", "719985") + farewell},
        // 300000 is skipped, so row 0 becomes 5 6 7 1 and row 1 is incomplete. Dalga: 7 * 1.
        TranscriptCase{"SkippedValueShiftsTheRows", "300000\t5\t6\t7\n1\t2\t3\t4\n", "1 1 0",
                       sourceQuestion + " 0 : 5 6 7 1 \n 1 : 2 3 4 " + countLine + "1" + workload +
                           result("7", "7") + farewell},
        TranscriptCase{"TenIntegers", "1 2 3 4 5 6 7 8 9 10", "1 3 0",
                       sourceQuestion + " 0 : 1 2 3 4 \n 1 : 5 6 7 8 \n 2 : 9 10 " + countLine + "2" +
                           workload + result("608", "608") + farewell},
        TranscriptCase{"ResultBelow2To63PrintsIn64Bits", int32MinProductRow, "1 1 0",
                       sourceQuestion + " 0 : 0 0 -2147483648 -2147483648 \n" + countLine + "1" + workload +
                           result("4.61169e+18", "4611686018427387904") + farewell},
        // Dalga's row sums saturate at 2^63 - 1 (2^64 in all); Zaman's e wraps (-2^65).
        TranscriptCase{
            "ResultsFrom2To63OnPrintTheirWholeValue", int32MinProductRow + int32MinProductRow, "1 1 2 4 0",
            sourceQuestion + " 0 : 0 0 -2147483648 -2147483648 \n 1 : 0 0 -2147483648 -2147483648 \n" +
                countLine + "2" + workload + result("1.84467e+19", "18446744073709551616") + workload +
                result("-3.68935e+19", "-36893488147419103232") + farewell}),
    CaseName());

// ---- end of input, and answers that are not numbers -----------------------------------------------------

struct EndCase {
  const char* name;
  std::string answers;
  std::string lastQuestion;  // the output ends with it and the farewell
};

class EndOfAnswers : public DialogueCases<EndCase> {};

TEST_P(EndOfAnswers, SaysFarewellAndExitsWithZero) {
  const EndCase& param = GetParam();
  const ConsoleRun run = answered(param.answers);
  const std::string tail = param.lastQuestion + farewell;
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Console, EndOfAnswers,
    testing::Values(EndCase{"AtTheSourceQuestion", "", sourceQuestion},
                    EndCase{"AtTheRowCountQuestion", "2", rowCountQuestion},
                    EndCase{"AtTheSaveQuestion", "2 3", saveQuestion},
                    EndCase{"AtTheWorkloadQuestion", "2 3 0", workloadQuestion},
                    EndCase{"AtTheWorkloadQuestionAfterReading", "1", countLine + "0\n" + workloadQuestion},
                    EndCase{"AtTheContinueQuestion", "2 3 0 5", continueQuestion},
                    EndCase{"AtTheSourceQuestionAgain", "2 3 0 5 1", continueQuestion + sourceQuestion},
                    EndCase{"TextAtTheSourceQuestion", "eins 2 3 0 5 0", sourceQuestion},
                    EndCase{"TextAtTheRowCountQuestion", "2 zehn 0 5 0", rowCountQuestion},
                    EndCase{"TextAtTheSaveQuestion", "2 3 ja 5 0", saveQuestion},
                    EndCase{"RowCountBeyond32BitsAtTheRowCountQuestion", "2 99999999999 0 5 0",
                            rowCountQuestion},
                    EndCase{"TextAtTheContinueQuestion", "7 nein", continueQuestion}),
    CaseName());

TEST(ConsoleDialogue, NoStandardInputAtAll) {
  const ScratchDir dir;
  const ConsoleRun run = runConsole(dir, "", Input::closed);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sourceQuestion + farewell);
}

// ---- generation and saving ------------------------------------------------------------------------------

struct EchoRange {
  int from;
  int to;
  int times;  // consecutive identical lines per row
};

struct GenerationCase {
  const char* name;
  std::string rowCountAnswer;
  int rows;  // after the cap
  std::vector<EchoRange> echoed;
};

class Generation : public DialogueCases<GenerationCase> {};

// Generates, saves and checks the echo: which rows, how often, their format and ranges, and that each
// echoed row is the row saved in the list file.
TEST_P(Generation, EchoesTheFirstAndLastRowsAndSavesThem) {
  const GenerationCase& param = GetParam();
  const ConsoleRun run = answered("2 " + param.rowCountAnswer + " 1 5 0");
  EXPECT_NE(run.out.find("\n" + saveQuestion + saved + std::to_string(param.rows) + workload),
            std::string::npos);

  const std::size_t begin = run.out.find(rowCountQuestion);
  const std::size_t end = run.out.find("\n" + saveQuestion);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::istringstream echo(
      run.out.substr(begin + rowCountQuestion.size(), end - begin - rowCountQuestion.size()));

  std::vector<std::string> fileRows;
  std::istringstream file(dir.read("hizlist.txt"));
  for (std::string line; std::getline(file, line);) fileRows.push_back(line);
  ASSERT_EQ(fileRows.size(), static_cast<std::size_t>(param.rows));

  const std::regex echoLine(R"((\d+) : (\d+)  (\d+)  (\d+)   (\d+))");
  for (const EchoRange& range : param.echoed) {
    for (int p = range.from; p <= range.to; ++p) {
      std::string first;
      for (int time = 0; time < range.times; ++time) {
        std::string line;
        ASSERT_TRUE(std::getline(echo, line)) << "row " << p;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, echoLine)) << line;
        EXPECT_EQ(std::stoi(match[1]), p) << line;
        EXPECT_LT(std::stoi(match[2]), 32768) << line;
        EXPECT_LT(std::stoi(match[3]), 10000) << line;
        EXPECT_LT(std::stoi(match[4]), 1000) << line;
        EXPECT_LT(std::stoi(match[5]), 100) << line;
        EXPECT_EQ(fileRows[static_cast<std::size_t>(p)],
                  match[2].str() + "\t" + match[3].str() + "\t" + match[4].str() + "\t" + match[5].str());
        if (time == 0) first = line;
        EXPECT_EQ(line, first);
      }
    }
  }
  std::string extra;
  EXPECT_FALSE(std::getline(echo, extra)) << "unexpected echo line: " << extra;
}

INSTANTIATE_TEST_SUITE_P(
    Console, Generation,
    testing::Values(GenerationCase{"CappedAt60000", "70000", 60000, {{0, 100, 1}, {59900, 59999, 1}}},
                    GenerationCase{"FiftyRowsEachTwice", "50", 50, {{0, 49, 2}}},
                    GenerationCase{
                        "OverlappingRanges", "150", 150, {{0, 49, 1}, {50, 100, 2}, {101, 149, 1}}}),
    CaseName());

TEST(ConsoleDialogue, SameAnswersGiveTheSameTable) {
  const ScratchDir first;
  const ScratchDir second;
  const ConsoleRun one = runConsole(first, "2 200 1 1 0");
  const ConsoleRun two = runConsole(second, "2 200 1 1 0");
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(first.read("hizlist.txt"), second.read("hizlist.txt"));
  EXPECT_FALSE(first.read("hizlist.txt").empty());
}

struct SaveCase {
  const char* name;
  std::string answer;
  bool saves;
};

class SaveAnswer : public DialogueCases<SaveCase> {};

TEST_P(SaveAnswer, SavesOnlyOnExactlyOne) {
  const SaveCase& param = GetParam();
  const ConsoleRun run = answered("2 3 " + param.answer + " 5 0");
  const std::string confirmation = param.saves ? saved + "3" : "";
  EXPECT_NE(run.out.find("\n" + saveQuestion + confirmation + workload), std::string::npos) << run.out;
  EXPECT_EQ(std::filesystem::exists(dir.path() / "hizlist.txt"), param.saves);
}

INSTANTIATE_TEST_SUITE_P(Console, SaveAnswer,
                         testing::Values(SaveCase{"One", "1", true}, SaveCase{"OnePointZero", "1.0", true},
                                         SaveCase{"OneAsExponent", "1e0", true}, SaveCase{"Zero", "0", false},
                                         SaveCase{"Two", "2", false}, SaveCase{"OneAndAHalf", "1.5", false}),
                         CaseName());

TEST(ConsoleDialogue, ListFileThatCannotBeCreatedIsReportedAndTheDialogueGoesOn) {
  const ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "hizlist.txt");
  const ConsoleRun run = runConsole(dir, "2 3 1 5 0");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\n" + saveQuestion + workload + result("0", "0") + farewell), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("hizlist.txt"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}

}  // namespace
