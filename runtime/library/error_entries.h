// The error functions of the language: ERR and ERL read the running
// machine's last error, ERROR raises one.
#pragma once

namespace mirel::library {

void ERR(unsigned char* arguments, unsigned char* result);    // ERR#XD
void ERL(unsigned char* arguments, unsigned char* result);    // ERL#XD
void ERROR(unsigned char* arguments, unsigned char* result);  // ERROR#XVI

}  // namespace mirel::library
