// Where an output is written in pieces as it is made, so that a large file
// never has to be held whole in memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vx {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Takes the next bytes. A sink that cannot write keeps its failure for whoever finishes it.
    virtual void Write(std::string_view bytes) = 0;
};

// Collects everything written into a string (appended).
class StringSink : public OutputSink {
public:
    explicit StringSink(std::string &text) : text_(text) {}
    void Write(std::string_view bytes) override { text_.append(bytes); }

private:
    std::string &text_;
};

// Makes one output, writing it to the sink it is given.
using OutputProducer = std::function<void(OutputSink &)>;

}  // namespace vx
