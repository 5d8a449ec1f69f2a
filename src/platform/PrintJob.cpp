#include "platform/PrintJob.h"

namespace platform {

struct PrintJob::State {};

PrintJob::PrintJob() : state(std::make_unique<State>()) {}
PrintJob::~PrintJob() = default;
bool PrintJob::choose(WindowHandle) { return false; }
DCHandle PrintJob::deviceContext() const { return nullptr; }
bool PrintJob::startDocument(const char*) { return false; }
bool PrintJob::startPage() { return false; }
bool PrintJob::endPage() { return false; }
bool PrintJob::endDocument() { return false; }
void PrintJob::cancel() {}
void PrintJob::answerNextDialog(const std::string&, int) {}

}  // namespace platform
