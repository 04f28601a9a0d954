// Errors raised (not returned) by the calculator: conversion failures and
// floating-point overflow.
#pragma once

#include <stdexcept>
#include <string>

namespace quill::calc {

// A text that does not convert: "'%s' is not a valid floating point value" or
// "'%s' is not a valid integer value", with the offending text in place of %s.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value beyond the range of a double; the message is "Floating point overflow".
class EOverflow : public std::runtime_error {
public:
    EOverflow() : std::runtime_error("Floating point overflow") {}
};

}  // namespace quill::calc
