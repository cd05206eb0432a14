// The arithmetic functions: ABS, SGN and the standard library's ATN, COS,
// EXP, LOG, SIN, SQR and TAN in double precision (angles in radians). Each
// takes one D argument and stores a D result. A math error of the standard
// library (LOG of 0 or of a negative number, SQR of a negative number, EXP
// beyond the double range ...) raises ERR_ILLEGAL_CALL or ERR_OVERFLOW with the replacement value
// of the math-error rules.
//
// Entry  decorated name
// ABS    ABS#XDD      ATN  ATN#XDD      COS  COS#XDD     EXP  EXP#XDD
// LOG    LOG#XDD      SGN  SGN#XDD      SIN  SIN#XDD     SQR  SQR#XDD
// TAN    TAN#XDD
#pragma once

namespace mirel::library {

void ABS(unsigned char* arguments, unsigned char* result);
void ATN(unsigned char* arguments, unsigned char* result);
void COS(unsigned char* arguments, unsigned char* result);
void EXP(unsigned char* arguments, unsigned char* result);
void LOG(unsigned char* arguments, unsigned char* result);
void SGN(unsigned char* arguments, unsigned char* result);
void SIN(unsigned char* arguments, unsigned char* result);
void SQR(unsigned char* arguments, unsigned char* result);
void TAN(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
