#pragma once
// What the act data and conditional page tests add to the link page doubles:
// a script engine whose compiles fail for the texts holding a chosen fragment,
// recording every text it was given.
#include <memory>
#include <string>
#include <vector>

#include "LinkPageDoubles.h"

namespace pagetest {

class CompileEngine : public ScriptEngine {
public:
    std::vector<std::string> failing;  // a text holding one of them fails
    std::vector<std::string> compiled;

    class Context : public ScriptContext {
    public:
        explicit Context(CompileEngine& engine) : m_engine(engine) {}
        int32_t CompileText(const char* text) override {
            m_engine.compiled.emplace_back(text);
            for (const std::string& fragment : m_engine.failing)
                if (m_engine.compiled.back().find(fragment) != std::string::npos) return 1;
            return 0;
        }
        int32_t CheckCondition(const char*, VString& message, int32_t& severity, int32_t) override {
            message.Clear();
            severity = 0;
            return 1;
        }
        int32_t CheckDataName(const char*, int32_t) override { return 0; }
        int32_t CollectErrors(VOrdCollect*, int32_t*, int32_t*, int32_t) override { return 0; }

    private:
        CompileEngine& m_engine;
    };
    std::unique_ptr<ScriptContext> MakeContext(BasicProcess*, int32_t, const char*,
                                               int32_t) override {
        return std::make_unique<Context>(*this);
    }
};

}  // namespace pagetest
