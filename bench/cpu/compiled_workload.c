/* A CPU-bound workload of compiled C for the benchmark: a sort, a CRC, a sieve and a small bytecode
 * interpreter, built freestanding for the 68020. Every run starts from the same state (nothing relies
 * on zeroed memory), so repeated runs execute the same instructions; the result is a checksum. */

typedef unsigned int u32;
typedef unsigned short u16;
typedef unsigned char u8;

enum { SORT_N = 200, CRC_BYTES = 512, SIEVE_N = 4000, DEFAULT_ITERATIONS = 360 };

static u32 g_seed;
static int g_sort_buf[SORT_N];
static u8 g_crc_data[CRC_BYTES];
static u32 g_crc_table[256];
static u8 g_sieve[SIEVE_N];

static u32 next_random(void) {
  g_seed = g_seed * 1103515245u + 12345u;
  return g_seed >> 8;
}

/* Quicksort with an insertion sort for short ranges. */
static void insertion_sort(int* a, int n) {
  for (int i = 1; i < n; ++i) {
    int v = a[i], j = i - 1;
    while (j >= 0 && a[j] > v) {
      a[j + 1] = a[j];
      --j;
    }
    a[j + 1] = v;
  }
}
static void quick_sort(int* a, int n) {
  while (n > 12) {
    int pivot = a[n / 2], i = 0, j = n - 1;
    for (;;) {
      while (a[i] < pivot) ++i;
      while (a[j] > pivot) --j;
      if (i >= j) break;
      int t = a[i];
      a[i] = a[j];
      a[j] = t;
      ++i;
      --j;
    }
    quick_sort(a, j + 1);
    a += j + 1;
    n -= j + 1;
  }
  insertion_sort(a, n);
}
static u32 sort_kernel(void) {
  for (int i = 0; i < SORT_N; ++i) g_sort_buf[i] = (int)(next_random() & 0xFFFF) - 0x8000;
  quick_sort(g_sort_buf, SORT_N);
  u32 sum = 0;
  for (int i = 0; i < SORT_N; ++i) sum = sum * 31u + (u32)g_sort_buf[i];
  return sum;
}

/* CRC-32 (reflected, polynomial $EDB88320), table built bit by bit, data taken through the table. */
static u32 crc_kernel(void) {
  for (u32 n = 0; n < 256; ++n) {
    u32 c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    g_crc_table[n] = c;
  }
  for (int i = 0; i < CRC_BYTES; ++i) g_crc_data[i] = (u8)next_random();
  u32 crc = 0xFFFFFFFFu;
  for (int i = 0; i < CRC_BYTES; ++i) crc = g_crc_table[(crc ^ g_crc_data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

/* Sieve of Eratosthenes: the number of primes below SIEVE_N. */
static u32 sieve_kernel(void) {
  for (int i = 0; i < SIEVE_N; ++i) g_sieve[i] = 1;
  u32 count = 0;
  for (int i = 2; i < SIEVE_N; ++i) {
    if (!g_sieve[i]) continue;
    ++count;
    for (int j = i + i; j < SIEVE_N; j += i) g_sieve[j] = 0;
  }
  return count;
}

/* A stack machine: push constant, load and store variable, add, subtract, multiply, jump if not
 * zero, halt. The program sums i * i - 3 for i from 200 down to 1. */
enum { OP_PUSH, OP_LOAD, OP_STORE, OP_ADD, OP_SUB, OP_MUL, OP_JNZ, OP_HALT };
static const u16 g_program[] = {
    OP_PUSH, 200, OP_STORE, 0,           /* i = 200 */
    OP_PUSH, 0, OP_STORE, 1,             /* sum = 0 */
    OP_LOAD, 1, OP_LOAD, 0, OP_LOAD, 0,  /* loop: sum, i, i */
    OP_MUL, OP_ADD, OP_PUSH, 3, OP_SUB, OP_STORE, 1, /* sum = sum + i * i - 3 */
    OP_LOAD, 0, OP_PUSH, 1, OP_SUB, OP_STORE, 0,     /* i = i - 1 */
    OP_LOAD, 0, OP_JNZ, 8,               /* while i != 0 */
    OP_LOAD, 1, OP_HALT,
};
static u32 interpreter_kernel(void) {
  int stack[16], vars[4] = {0, 0, 0, 0};
  int sp = 0;
  const u16* pc = g_program;
  for (;;) {
    switch (*pc++) {
      case OP_PUSH: stack[sp++] = *pc++; break;
      case OP_LOAD: stack[sp++] = vars[*pc++]; break;
      case OP_STORE: vars[*pc++] = stack[--sp]; break;
      case OP_ADD: --sp; stack[sp - 1] += stack[sp]; break;
      case OP_SUB: --sp; stack[sp - 1] -= stack[sp]; break;
      case OP_MUL: --sp; stack[sp - 1] *= stack[sp]; break;
      case OP_JNZ: {
        u16 target = *pc++;
        if (stack[--sp]) pc = g_program + target;
        break;
      }
      default: return (u32)stack[sp - 1];
    }
  }
}

u32 workload_main(u32 iterations) {
  if (iterations == 0) iterations = DEFAULT_ITERATIONS;
  g_seed = 1;
  u32 check = 0;
  for (u32 i = 0; i < iterations; ++i) {
    check = check * 33u + sort_kernel();
    check = check * 33u + crc_kernel();
    check = check * 33u + sieve_kernel();
    check = check * 33u + interpreter_kernel();
  }
  return check;
}
