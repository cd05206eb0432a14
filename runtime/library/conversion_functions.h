// Numbers as texts in other bases, and the currency symbol of the system
// settings. The texts are static buffers of the library, valid until the same
// function is called again.
//
// Entry     decorated name  result
// HEX       HEX#XCL         the digits of x in base 16 (A-F upper case)
// OCT       OCT#XCL         the digits of x in base 8
// CURRENCY  CURRENCY#XC     "sCurrency" of the "intl" settings, at most 5
//                           characters, "$" by default
//
// HEX and OCT write no leading zeros ("0" for 0). A negative x gives its
// 32-bit two's-complement pattern: HEX(-1) is "FFFFFFFF", OCT(-1)
// "37777777777", so the 8 and 11 digits of the buffers hold every LONG.
#pragma once

namespace mirel::library {

void HEX(unsigned char* arguments, unsigned char* result);
void OCT(unsigned char* arguments, unsigned char* result);
void CURRENCY(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
