#pragma once
// A process-wide switch of the program, set for one scope. Many tests share one process, and a failed
// ASSERT leaves its scope early: a switch put back by hand at the end would stay set for the tests after it.

namespace quon::test {

// `set` takes the new setting and returns the one it replaces; that one is put back at the end of the scope.
template <class T>
class ScopedSwitch {
public:
    ScopedSwitch(T (*set)(T), T value) : m_set(set), m_saved(set(value)) {}
    ~ScopedSwitch() { m_set(m_saved); }
    ScopedSwitch(const ScopedSwitch&) = delete;
    ScopedSwitch& operator=(const ScopedSwitch&) = delete;

private:
    T (*m_set)(T);
    T m_saved;
};

}  // namespace quon::test
