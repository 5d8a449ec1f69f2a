/*
 * Holds one prepared answer for each kind of dialog (file, question, print) and hands it to the
 * dialog code through the detail answerer hooks. An answerNext call stores the answer and installs
 * the matching take function, which gives the answer out once and then returns false until another
 * is stored.
 */
#include "platform/testing/DialogAnswers.h"

#include "platform/linux/DialogAnswers.h"

namespace platform {

namespace {

struct fileAnswer {
  bool set = false;
  std::string path;
  int filterIndex = 1;
};

struct printAnswer {
  bool set = false;
  std::string fileName;
  int dotsPerInch = 300;
};

fileAnswer nextFileAnswer;
bool questionWaiting = false;
bool questionAnswer = false;
std::string questionAsked;

bool takeQuestionAnswer(const char* question, bool& yes) {
  if (!questionWaiting) return false;
  // One answer serves one question; the text asked is kept for lastQuestionAsked.
  questionWaiting = false;
  questionAsked = question ? question : "";
  yes = questionAnswer;
  return true;
}
printAnswer nextPrintAnswer;

bool takeFileAnswer(std::string& path, int& filterIndex) {
  if (!nextFileAnswer.set) return false;
  nextFileAnswer.set = false;
  path = nextFileAnswer.path;
  filterIndex = nextFileAnswer.filterIndex;
  return true;
}

bool takePrintAnswer(std::string& fileName, int& dotsPerInch) {
  if (!nextPrintAnswer.set) return false;
  nextPrintAnswer.set = false;
  fileName = nextPrintAnswer.fileName;
  dotsPerInch = nextPrintAnswer.dotsPerInch;
  return true;
}

}  // namespace

void answerNextFileDialog(const std::string& path, int filterIndex) {
  // Answers do not queue: a second call before a dialog opens replaces the first.
  nextFileAnswer = {true, path, filterIndex};
  detail::fileDialogAnswerer = takeFileAnswer;
}

void answerNextQuestion(bool yes) {
  questionWaiting = true;
  questionAnswer = yes;
  detail::questionAnswerer = takeQuestionAnswer;
}

std::string lastQuestionAsked() { return questionAsked; }

void answerNextPrintDialog(const std::string& fileName, int dotsPerInch) {
  // Zero or less becomes 300, while 600 stays 600.
  nextPrintAnswer = {true, fileName, dotsPerInch > 0 ? dotsPerInch : 300};
  detail::printDialogAnswerer = takePrintAnswer;
}

}  // namespace platform
