// Numbers as the bytes they occupy in memory (little-endian), for records
// kept in files: MKI, MKL, MKS, MKD make a string of exactly 2, 4, 4 or 8
// bytes; CVI, CVL, CVS, CVD read a number back from a string's first bytes
// (a shorter string raises 5 and gives 0).
//
// Entry  decorated name   Entry  decorated name
// MKI    MKI#XFI          CVI    CVI#XDF
// MKL    MKL#XFL          CVL    CVL#XDF
// MKS    MKS#XFS (a double arrives)   CVS    CVS#XDF
// MKD    MKD#XFD          CVD    CVD#XDF
#pragma once

namespace mirel::library {

void MKI(unsigned char* arguments, unsigned char* result);
void MKL(unsigned char* arguments, unsigned char* result);
void MKS(unsigned char* arguments, unsigned char* result);
void MKD(unsigned char* arguments, unsigned char* result);
void CVI(unsigned char* arguments, unsigned char* result);
void CVL(unsigned char* arguments, unsigned char* result);
void CVS(unsigned char* arguments, unsigned char* result);
void CVD(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
