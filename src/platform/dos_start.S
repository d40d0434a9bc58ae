# The start of the DOS program and its interrupt handlers, in real mode. The program is an .EXE
# of the small model (cmake/dos.ld): its code in one segment, its data and its stack in the
# next, where DS = ES = SS. DOS starts it with DS = ES = the program segment prefix, SS:SP set
# from the header.
  .code16

  .section .startup, "ax", @progbits
  .globl _start
_start:
  cld
  mov %ss, %ax
  mov %ax, %es
  # clang's 16-bit code addresses through the full 32-bit registers: their high halves must be
  # zero.
  movzwl %sp, %esp
  xor %ebp, %ebp
  xor %esi, %esi
  xor %edi, %edi
  # The zeroed data.
  mov $__bss_start, %di
  mov $__bss_end, %cx
  sub %di, %cx
  xor %al, %al
  rep stosb
  # The command tail, its length first, from the program segment prefix (still DS).
  mov $0x80, %si
  mov $dosCommandTail, %di
  mov $128, %cx
  rep movsb
  mov %ss, %ax
  mov %ax, %ds
  # The static constructors.
  mov $__init_array_start, %si
1:
  cmp $__init_array_end, %si
  jae 2f
  calll *(%si)
  add $4, %si
  jmp 1b
2:
  calll dosArgumentCount
  pushl $dosArgumentTable
  pushl %eax
  # main(int, char**): freestanding, the compiler gives it the name of any other function.
  calll _Z4mainiPPc
  # main never returns here (the run ends through endProcess); if it does, its status ends it.
  mov $0x4c, %ah
  int $0x21

  .text
# The data segment, for a handler entered with any DS: it follows the code's paragraphs.
.macro LOAD_DATA_SEGMENT
  push %ds
  push %ax
  mov %cs, %ax
  add $__code_paragraphs, %ax
  mov %ax, %ds
.endm

# Ctrl-C (INT 23h, called by DOS) and Ctrl-Break (INT 1Bh, called by the BIOS): the first is
# noted for the run to look at; the interrupted work goes on.
noteControlC:
  LOAD_DATA_SEGMENT
  cmpb $0, dosInterruptCame
  jne 1f
  movb $0x23, dosInterruptCame
1:
  pop %ax
  pop %ds
  iret

noteControlBreak:
  LOAD_DATA_SEGMENT
  cmpb $0, dosInterruptCame
  jne 1f
  movb $0x1B, dosInterruptCame
1:
  pop %ax
  pop %ds
  iret

# A failing drive (INT 24h): fail the call, which gives the program an error number instead of
# DOS's question to the user.
failCriticalError:
  mov $3, %al
  iret

# Sets vector AL to CS:DX, the old one kept at DS:DI.
setVector:
  mov $0x35, %ah
  push %ax
  int $0x21
  mov %bx, (%di)
  mov %es, %bx
  mov %bx, 2(%di)
  pop %ax
  mov $0x25, %ah
  push %ds
  push %cs
  pop %ds
  int $0x21
  pop %ds
  push %ss
  pop %es
  ret

# extern "C" void dosHookInterrupts();
  .globl dosHookInterrupts
dosHookInterrupts:
  push %edi
  push %ebx
  mov $0x1B, %al
  mov $noteControlBreak, %dx
  mov $oldVector1B, %di
  call setVector
  mov $0x23, %al
  mov $noteControlC, %dx
  mov $oldVector23, %di
  call setVector
  mov $0x24, %al
  mov $failCriticalError, %dx
  mov $oldVector24, %di
  call setVector
  movb $1, vectorsHooked
  pop %ebx
  pop %edi
  retl

# extern "C" void dosRestoreInterrupts(); DOS restores 23h and 24h itself at the end, but not
# 1Bh, which the BIOS would go on calling into a program that is gone.
  .globl dosRestoreInterrupts
dosRestoreInterrupts:
  cmpb $0, vectorsHooked
  je 1f
  push %ds
  mov $0x251B, %ax
  lds oldVector1B, %dx
  int $0x21
  pop %ds
  push %ds
  mov $0x2523, %ax
  lds oldVector23, %dx
  int $0x21
  pop %ds
  push %ds
  mov $0x2524, %ax
  lds oldVector24, %dx
  int $0x21
  pop %ds
  movb $0, vectorsHooked
1:
  retl

  .bss
  .globl dosInterruptCame
dosInterruptCame:
  .byte 0
vectorsHooked:
  .byte 0
  .balign 4
oldVector1B:
  .long 0
oldVector23:
  .long 0
oldVector24:
  .long 0
  .globl dosCommandTail
dosCommandTail:
  .fill 128
  .section .note.GNU-stack, "", @progbits
