# SCREEN.COM: writes the text screen (80 x 25 characters, each with its colour byte, at
# B800:0000) to SCREEN.BIN in the current folder, so that the DOSBox table can read what the
# program said on standard error, which DOS's shell cannot redirect. Status 1 if the file
# cannot be made.
  .code16
  .text
  .globl _start
_start:
  mov $0x3C00, %ax
  xor %cx, %cx
  mov $name, %dx
  int $0x21
  jc failed
  mov %ax, %bx
  push %ds
  mov $0xB800, %ax
  mov %ax, %ds
  xor %dx, %dx
  mov $4000, %cx
  mov $0x40, %ah
  int $0x21
  pop %ds
  mov $0x3E, %ah
  int $0x21
  mov $0x4C00, %ax
  int $0x21
failed:
  mov $0x4C01, %ax
  int $0x21
name:
  .asciz "SCREEN.BIN"
  .section .note.GNU-stack, "", @progbits
