// SPDX-License-Identifier: Apache-2.0
/* Where app/call_frame.inc finds the fields of the per-thread CallFrame (checked
 * against the struct in call_frame.cpp), and the size of the fence above a
 * candidate's return address: 33 quadwords, which keeps RSP 16-byte aligned. */
#pragma once
#define CF_SAVED 0
#define CF_RETURN 48
#define CF_RSP 56
#define CF_EXPECTED 64
#define CF_VALUES 112
#define CF_STATUS 144
#define CF_REGISTER 148
#define CF_STACK 152
#define CF_CALLER_RSP 160
#define CF_FENCE_BYTES 264

/* Offsets of the six registers inside CF_SAVED and CF_EXPECTED. */
#define CF_RBX 0
#define CF_RBP 8
#define CF_R12 16
#define CF_R13 24
#define CF_R14 32
#define CF_R15 40
