// The printer simulator: one source built as each printer maker's library (BEMAFI32, MP2032,
// MP20FI32, DarumaFramework), exporting the functions the drivers call with the same argument
// forms and results. The printer's state lives in the file named by VORLEN_SIMULADOR (key=value
// lines), read before and written after every call, so it outlives the program as a real
// printer's memory does and tests read it. Everything printed is appended to "<state>.papel";
// every call is appended to "<state>.log" as "Function(arg|arg|...)".
//
// Faults a test scripts in the state file: "falha.desligada=1" (printer off), "falha.papel=1"
// (paper out), "falha.nak=1" (the printer answers NAK), "falha.<Function>=<code>" (that function
// answers the code and does nothing), "forca.st1" / "forca.st2" (Bematech status bits added to
// every answer).
//
// VK_SIM_MP20 is defined when the source is built as MP20FI32, whose FormataTX takes a command
// frame instead of MP2032's formatted text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

using Estado = std::map<std::string, std::string>;

std::string arquivoEstado()
{
    const char* e = std::getenv("VORLEN_SIMULADOR");
    return e && *e ? e : "simulador_impressora.txt";
}

std::string escapa(const std::string& s)
{
    std::string r;
    for (char c : s) {
        if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else if (c == '\\') r += "\\\\";
        else r += c;
    }
    return r;
}

std::string desescapa(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            r += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            r += s[i];
        }
    }
    return r;
}

Estado le()
{
    Estado e;
    std::ifstream f(arquivoEstado());
    std::string linha;
    while (std::getline(f, linha)) {
        const auto p = linha.find('=');
        if (p != std::string::npos) e[linha.substr(0, p)] = desescapa(linha.substr(p + 1));
    }
    return e;
}

void grava(const Estado& e)
{
    // Written whole under another name, then renamed: a killed program never leaves half a state.
    const std::string nome = arquivoEstado(), novo = nome + ".novo";
    {
        std::ofstream f(novo, std::ios::trunc);
        for (const auto& [k, v] : e) f << k << '=' << escapa(v) << '\n';
    }
    std::rename(novo.c_str(), nome.c_str());
}

void anexa(const std::string& sufixo, const std::string& texto)
{
    std::ofstream f(arquivoEstado() + sufixo, std::ios::app | std::ios::binary);
    f << texto;
}

std::string texto(const char* t) { return t ? t : ""; }

long long numero(const Estado& e, const std::string& k, long long padrao = 0)
{
    const auto it = e.find(k);
    return it == e.end() || it->second.empty() ? padrao : std::atoll(it->second.c_str());
}

std::string valor(const Estado& e, const std::string& k, const std::string& padrao = {})
{
    const auto it = e.find(k);
    return it == e.end() ? padrao : it->second;
}

std::string minusculas(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string apara(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::vector<std::string> separa(const std::string& s, char sep)
{
    std::vector<std::string> r;
    std::string parte;
    std::istringstream in(s);
    while (std::getline(in, parte, sep)) r.push_back(parte);
    if (!s.empty() && s.back() == sep) r.emplace_back();
    return r;
}

// Amounts: "12,50", "12.50", "1250" with implied decimals. Cents.
long long centavos(const std::string& s, int implicitos = -1)
{
    std::string t = apara(s);
    if (t.empty()) return 0;
    const auto sep = t.find_first_of(",.");
    if (sep == std::string::npos) {
        const long long n = std::atoll(t.c_str());
        if (implicitos < 0) return n * 100;
        long long r = n;
        for (int i = implicitos; i < 2; ++i) r *= 10;
        for (int i = 2; i < implicitos; ++i) r /= 10;
        return r;
    }
    std::string frac = t.substr(sep + 1) + "00";
    return std::atoll(t.substr(0, sep).c_str()) * 100 + std::atoll(frac.substr(0, 2).c_str());
}

std::string dinheiro(long long c)
{
    char b[40];
    std::snprintf(b, sizeof b, "%s%lld,%02lld", c < 0 ? "-" : "", std::llabs(c) / 100, std::llabs(c) % 100);
    return b;
}

std::string zeros(long long n, int largura)
{
    char b[40];
    std::snprintf(b, sizeof b, "%0*lld", largura, n);
    return b;
}

// Copies a text into a buffer the caller passed blank-filled, never past its blanks.
void preenche(char* buffer, const std::string& t)
{
    if (!buffer) return;
    const size_t cabe = std::strlen(buffer);
    const size_t n = t.size() < cabe ? t.size() : cabe;
    std::memcpy(buffer, t.data(), n);
    buffer[n] = '\0';
}

std::string agora(const Estado& e, const char* formato)
{
    const std::string fixo = valor(e, "relogio"); // "YYYYMMDDhhmmss" freezes the clock
    std::tm t{};
    if (fixo.size() == 14) {
        t.tm_year = std::atoi(fixo.substr(0, 4).c_str()) - 1900;
        t.tm_mon = std::atoi(fixo.substr(4, 2).c_str()) - 1;
        t.tm_mday = std::atoi(fixo.substr(6, 2).c_str());
        t.tm_hour = std::atoi(fixo.substr(8, 2).c_str());
        t.tm_min = std::atoi(fixo.substr(10, 2).c_str());
        t.tm_sec = std::atoi(fixo.substr(12, 2).c_str());
    } else {
        const std::time_t n = std::time(nullptr);
        localtime_r(&n, &t);
    }
    char b[40];
    std::strftime(b, sizeof b, formato, &t);
    return b;
}

// One call: reads the state, logs the call, applies the scripted faults; the state is written
// back when the call ends.
struct Chamada {
    Estado e;
    std::string nome;
    bool falhou = false;
    int codigo = 0;
    Chamada(const char* funcao, std::initializer_list<std::string> args)
        : e(le()), nome(funcao)
    {
        std::string linha = nome + "(";
        bool primeiro = true;
        for (const auto& a : args) {
            if (!primeiro) linha += '|';
            linha += escapa(a);
            primeiro = false;
        }
        anexa(".log", linha + ")\n");
        const auto f = e.find("falha." + nome);
        if (f != e.end() && !f->second.empty()) {
            falhou = true;
            codigo = std::atoi(f->second.c_str());
        }
    }
    ~Chamada() { grava(e); }
    bool desligada() const { return numero(e, "falha.desligada") != 0; }
    bool semPapel() const { return numero(e, "falha.papel") != 0; }
    void imprime(const std::string& t) { anexa(".papel", t); }
    void linha(const std::string& t) { imprime(t + "\n"); }
};

// ---------------------------------------------------------------- fiscal memory (all makers)

// The coupon's items: "item.N" = code|description|rate|quantity(thousandths)|price(cents)|total|cancelled.
long long subtotal(const Estado& e)
{
    long long s = 0;
    for (long long i = 1; i <= numero(e, "cupom.itens"); ++i) {
        const auto c = separa(valor(e, "item." + std::to_string(i)), '|');
        if (c.size() >= 7 && c[6] == "0") s += std::atoll(c[5].c_str());
    }
    return s;
}

bool aberto(const Estado& e) { return numero(e, "cupom.aberto") != 0; }

std::vector<std::string> lista(const Estado& e, const std::string& k, const std::string& padrao)
{
    return separa(valor(e, k, padrao), ',');
}

bool aliquotaProgramada(const Estado& e, const std::string& a)
{
    for (const auto& x : lista(e, "aliquotas", "FF,II,NN,01,02,03,04,05,T01,T02,T03,1800,1700,1200,0700,2500"))
        if (minusculas(x) == minusculas(apara(a))) return true;
    return false;
}

// The programmed payment form as the printer spells it; empty when not programmed.
std::string formaProgramada(const Estado& e, const std::string& f)
{
    for (const auto& x : lista(e, "formas", "Dinheiro,Cheque,Cartao,Cartao Credito,Cartao Debito,Venda a Prazo,Ticket"))
        if (minusculas(x) == minusculas(apara(f))) return x;
    return {};
}

void abreCupom(Chamada& c)
{
    const long long coo = numero(c.e, "contador.cupom") + 1;
    c.e["contador.cupom"] = std::to_string(coo);
    c.e["cupom.aberto"] = "1";
    c.e["cupom.itens"] = "0";
    c.e["cupom.fase"] = "venda";
    c.e["cupom.ajuste"] = "0";
    c.e["cupom.pago"] = "0";
    c.e["cupom.pagamentos"] = "";
    c.linha("CUPOM FISCAL  COO:" + zeros(coo, 6) + "  " + agora(c.e, "%d/%m/%Y %H:%M:%S"));
}

void vende(Chamada& c, const std::string& codigo, const std::string& descricao, const std::string& aliquota,
           long long milesimos, long long preco)
{
    const long long total = (milesimos * preco + 500) / 1000;
    const long long n = numero(c.e, "cupom.itens") + 1;
    c.e["cupom.itens"] = std::to_string(n);
    c.e["item." + std::to_string(n)] = apara(codigo) + "|" + apara(descricao) + "|" + apara(aliquota) + "|" +
                                      std::to_string(milesimos) + "|" + std::to_string(preco) + "|" +
                                      std::to_string(total) + "|0";
    c.linha(zeros(n, 3) + " " + apara(codigo) + " " + apara(descricao) + " " + apara(aliquota) + " " +
            std::to_string(milesimos / 1000) + "," + zeros(milesimos % 1000, 3) + " x " + dinheiro(preco) + " = " +
            dinheiro(total));
}

bool cancelaItem(Chamada& c, long long n)
{
    const std::string k = "item." + std::to_string(n);
    auto campos = separa(valor(c.e, k), '|');
    if (campos.size() < 7 || campos[6] != "0") return false;
    campos[6] = "1";
    std::string v;
    for (size_t i = 0; i < campos.size(); ++i) v += (i ? "|" : "") + campos[i];
    c.e[k] = v;
    c.linha("CANCELAMENTO ITEM " + zeros(n, 3) + " -" + dinheiro(std::atoll(campos[5].c_str())));
    return true;
}

void ajusta(Chamada& c, long long ajuste)
{
    c.e["cupom.ajuste"] = std::to_string(ajuste);
    c.e["cupom.fase"] = "pagamento";
    c.linha("SUBTOTAL " + dinheiro(subtotal(c.e)) + (ajuste ? "  AJUSTE " + dinheiro(ajuste) : ""));
}

long long totalCupom(const Estado& e) { return subtotal(e) + numero(e, "cupom.ajuste"); }

void paga(Chamada& c, const std::string& forma, long long valor)
{
    c.e["cupom.pago"] = std::to_string(numero(c.e, "cupom.pago") + valor);
    c.e["cupom.pagamentos"] += forma + "=" + std::to_string(valor) + ";";
    c.e["dia.forma." + forma] = std::to_string(numero(c.e, "dia.forma." + forma) + valor);
    c.linha(forma + " " + dinheiro(valor));
}

void encerra(Chamada& c, const std::string& mensagem)
{
    const long long total = totalCupom(c.e), troco = numero(c.e, "cupom.pago") - total;
    c.e["troco"] = std::to_string(troco);
    c.e["gt"] = std::to_string(numero(c.e, "gt") + total);
    c.e["dia.vendas"] = std::to_string(numero(c.e, "dia.vendas") + total);
    c.e["cupom.aberto"] = "0";
    c.e["ultimo.cupom"] = valor(c.e, "contador.cupom");
    c.e["ultimo.total"] = std::to_string(total);
    c.e["ultimo.cancelado"] = "0";
    c.linha("TOTAL " + dinheiro(total) + "  TROCO " + dinheiro(troco));
    if (!mensagem.empty()) c.linha(mensagem);
    c.linha("----------------------------------------");
}

// Cancels the open coupon or else the last closed one; false when there is none to cancel.
bool cancelaCupom(Chamada& c)
{
    if (aberto(c.e)) {
        c.e["cupom.aberto"] = "0";
        c.e["cancelamentos"] = std::to_string(numero(c.e, "cancelamentos") + 1);
        c.e["ultimo.cupom"] = valor(c.e, "contador.cupom");
        c.e["ultimo.total"] = "0";
        c.e["ultimo.cancelado"] = "1";
        c.linha("CUPOM CANCELADO COO:" + zeros(numero(c.e, "contador.cupom"), 6));
        return true;
    }
    if (valor(c.e, "ultimo.cupom").empty() || numero(c.e, "ultimo.cancelado") != 0) return false;
    const long long total = numero(c.e, "ultimo.total");
    c.e["gt"] = std::to_string(numero(c.e, "gt") - total);
    c.e["dia.vendas"] = std::to_string(numero(c.e, "dia.vendas") - total);
    c.e["dia.cancelado"] = std::to_string(numero(c.e, "dia.cancelado") + total);
    c.e["cancelamentos"] = std::to_string(numero(c.e, "cancelamentos") + 1);
    c.e["ultimo.cancelado"] = "1";
    c.e["contador.cupom"] = std::to_string(numero(c.e, "contador.cupom") + 1);
    c.linha("CANCELAMENTO DO CUPOM COO:" + zeros(std::atoll(valor(c.e, "ultimo.cupom").c_str()), 6) + " -" +
            dinheiro(total));
    return true;
}

void leituraX(Chamada& c)
{
    c.e["contador.x"] = std::to_string(numero(c.e, "contador.x") + 1);
    c.e["contador.cupom"] = std::to_string(numero(c.e, "contador.cupom") + 1);
    c.linha("LEITURA X  GT " + dinheiro(numero(c.e, "gt")) + "  VENDAS " + dinheiro(numero(c.e, "dia.vendas")));
}

void reducaoZ(Chamada& c)
{
    c.e["contador.z"] = std::to_string(numero(c.e, "contador.z") + 1);
    c.e["contador.cupom"] = std::to_string(numero(c.e, "contador.cupom") + 1);
    c.linha("REDUCAO Z " + zeros(numero(c.e, "contador.z"), 4) + "  GT " + dinheiro(numero(c.e, "gt")) +
            "  VENDA BRUTA " + dinheiro(numero(c.e, "dia.vendas") + numero(c.e, "dia.cancelado")));
    for (auto it = c.e.begin(); it != c.e.end();)
        it = it->first.rfind("dia.", 0) == 0 ? c.e.erase(it) : std::next(it);
    c.e["z.pendente"] = "0";
}

// Non-fiscal documents (management report, card-linked receipt): `chave` marks the open one,
// `contador` counts them. Each answers false when the printer refuses.
bool abreDocumento(Chamada& c, const char* chave, const char* contador, const std::string& titulo)
{
    if (aberto(c.e)) return false;
    c.e[chave] = "1";
    c.e[contador] = std::to_string(numero(c.e, contador) + 1);
    c.e["contador.cupom"] = std::to_string(numero(c.e, "contador.cupom") + 1);
    c.linha(titulo);
    return true;
}

bool textoDocumento(Chamada& c, const char* chave, const std::string& t)
{
    if (!numero(c.e, chave)) return false;
    c.imprime(t);
    return true;
}

bool fechaDocumento(Chamada& c, const char* chave)
{
    if (!numero(c.e, chave)) return false;
    c.e[chave] = "0";
    c.linha("\n----------------------------------------");
    return true;
}

// Supply ("suprimento") and withdrawal ("sangria"), refused with a coupon open.
bool movimentoCaixa(Chamada& c, const char* chave, const std::string& titulo, const std::string& v)
{
    if (aberto(c.e)) return false;
    c.e[chave] = std::to_string(numero(c.e, chave) + centavos(v));
    c.linha(titulo + " " + dinheiro(centavos(v)));
    return true;
}

// ---------------------------------------------------------------- Bematech status bytes

constexpr int ACK = 6, NAK = 21;

// The status bytes of the last command. `cupomConstruido`: the command built the open coupon
// (opening, items, payments), after which the printer does not flag the open coupon.
int statusBema(Chamada& c, int st1, int st2, bool cupomConstruido = false)
{
    if (numero(c.e, "falha.nak")) {
        c.e["ack"] = std::to_string(NAK);
        c.e["st1"] = c.e["st2"] = "0";
        return 1;
    }
    if (aberto(c.e) && !cupomConstruido) st1 |= 2;
    st1 |= static_cast<int>(numero(c.e, "forca.st1")); // status bits a test adds to every answer
    st2 |= static_cast<int>(numero(c.e, "forca.st2"));
    c.e["ack"] = std::to_string(ACK);
    c.e["st1"] = std::to_string(st1);
    c.e["st2"] = std::to_string(st2);
    return 1;
}

// The common gate of a Bematech fiscal command: scripted code, printer off, paper out, NAK.
// Answers true when the command may run; otherwise `r` holds the answer.
bool portaoBema(Chamada& c, int& r)
{
    if (c.falhou) {
        r = c.codigo;
        return false;
    }
    if (c.desligada()) {
        r = 0;
        return false;
    }
    if (numero(c.e, "bema.porta") == 0) {
        r = -5;
        return false;
    }
    if (c.semPapel()) {
        r = statusBema(c, 128 | 1, 0); // paper out: the command is not executed
        c.e["st1"] = "128";
        c.e["st2"] = "1";
        return false;
    }
    if (numero(c.e, "falha.nak")) {
        r = statusBema(c, 0, 0);
        return false;
    }
    return true;
}

constexpr int ST2_NAO_EXECUTADO = 1, ST2_CANCELAMENTO = 4, ST2_ALIQUOTA = 16;

long long milesimosDe(const std::string& quantidade)
{
    const std::string q = apara(quantidade);
    const auto v = q.find_first_of(",.");
    if (v == std::string::npos) return std::atoll(q.c_str()) * 1000;
    std::string frac = q.substr(v + 1) + "000";
    return std::atoll(q.substr(0, v).c_str()) * 1000 + std::atoll(frac.substr(0, 3).c_str());
}

int vendeBema(Chamada& c, const char* codigo, const char* descricao, const char* aliquota, const std::string& quantidade,
              const std::string& preco, int decimais)
{
    int r;
    if (!portaoBema(c, r)) return r;
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "venda") return statusBema(c, 0, ST2_NAO_EXECUTADO);
    if (!aliquotaProgramada(c.e, texto(aliquota))) return -3;
    std::string desc = texto(descricao);
    const std::string aumentada = valor(c.e, "bema.descricao");
    if (!aumentada.empty()) desc = aumentada;
    c.e.erase("bema.descricao");
    vende(c, texto(codigo), desc, texto(aliquota), milesimosDe(quantidade), centavos(preco, decimais));
    return statusBema(c, 0, 0, true);
}

} // namespace

// ================================================================ BEMAFI32

EXPORTA int Bematech_FI_AbrePortaSerial()
{
    Chamada c("Bematech_FI_AbrePortaSerial", {});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return -5;
    c.e["bema.porta"] = "1";
    return 1;
}

EXPORTA int Bematech_FI_FechaPortaSerial()
{
    Chamada c("Bematech_FI_FechaPortaSerial", {});
    if (c.falhou) return c.codigo;
    c.e["bema.porta"] = "0";
    return 1;
}

EXPORTA int Bematech_FI_ModeloImpressora(char* modelo)
{
    Chamada c("Bematech_FI_ModeloImpressora", {});
    int r;
    if (!portaoBema(c, r)) return r;
    preenche(modelo, valor(c.e, "modelo", "MP40FI II"));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_AbreCupom(const char* documento)
{
    Chamada c("Bematech_FI_AbreCupom", {texto(documento)});
    int r;
    if (!portaoBema(c, r)) return r;
    if (aberto(c.e) || numero(c.e, "z.pendente")) return statusBema(c, 0, ST2_NAO_EXECUTADO);
    abreCupom(c);
    if (!texto(documento).empty()) c.linha("CPF/CNPJ consumidor: " + texto(documento));
    return statusBema(c, 0, 0, true);
}

EXPORTA int Bematech_FI_UsaUnidadeMedida(const char* unidade)
{
    Chamada c("Bematech_FI_UsaUnidadeMedida", {texto(unidade)});
    int r;
    if (!portaoBema(c, r)) return r;
    return statusBema(c, 0, 0, true);
}

EXPORTA int Bematech_FI_AumentaDescricaoItem(const char* descricao)
{
    Chamada c("Bematech_FI_AumentaDescricaoItem", {texto(descricao)});
    int r;
    if (!portaoBema(c, r)) return r;
    c.e["bema.descricao"] = texto(descricao);
    return statusBema(c, 0, 0, true);
}

EXPORTA int Bematech_FI_VendeItem(const char* codigo, const char* descricao, const char* aliquota,
                                  const char* tipoQuantidade, const char* quantidade, int decimais, const char* preco,
                                  const char* tipoDesconto, const char* desconto)
{
    Chamada c("Bematech_FI_VendeItem", {texto(codigo), texto(descricao), texto(aliquota), texto(tipoQuantidade),
                                        texto(quantidade), std::to_string(decimais), texto(preco), texto(tipoDesconto),
                                        texto(desconto)});
    return vendeBema(c, codigo, descricao, aliquota, texto(quantidade), texto(preco), decimais);
}

EXPORTA int Bematech_FI_VendeItemDepartamento(const char* codigo, const char* descricao, const char* aliquota,
                                              const char* preco, const char* quantidade, const char* acrescimo,
                                              const char* desconto, const char* departamento, const char* unidade)
{
    Chamada c("Bematech_FI_VendeItemDepartamento", {texto(codigo), texto(descricao), texto(aliquota), texto(preco),
                                                    texto(quantidade), texto(acrescimo), texto(desconto),
                                                    texto(departamento), texto(unidade)});
    return vendeBema(c, codigo, descricao, aliquota, texto(quantidade), texto(preco), 3);
}

EXPORTA int Bematech_FI_VendeItemArredondamentoMFD(const char* codigo, const char* descricao, const char* aliquota,
                                                   const char* unidade, const char* quantidade, const char* preco,
                                                   const char* acrescimo, const char* desconto, int arredonda)
{
    Chamada c("Bematech_FI_VendeItemArredondamentoMFD",
              {texto(codigo), texto(descricao), texto(aliquota), texto(unidade), texto(quantidade), texto(preco),
               texto(acrescimo), texto(desconto), std::to_string(arredonda)});
    return vendeBema(c, codigo, descricao, aliquota, texto(quantidade), texto(preco), 3);
}

EXPORTA int Bematech_FI_CancelaItemGenerico(const char* item)
{
    Chamada c("Bematech_FI_CancelaItemGenerico", {texto(item)});
    int r;
    if (!portaoBema(c, r)) return r;
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "venda" || !cancelaItem(c, std::atoll(texto(item).c_str())))
        return statusBema(c, 0, ST2_CANCELAMENTO);
    return statusBema(c, 0, 0, true);
}

EXPORTA int Bematech_FI_CancelaCupom()
{
    Chamada c("Bematech_FI_CancelaCupom", {});
    int r;
    if (!portaoBema(c, r)) return r;
    if (!cancelaCupom(c)) return statusBema(c, 0, ST2_CANCELAMENTO);
    return statusBema(c, 0, 0);
}

namespace {
long long ajusteBema(const std::string& acrescimoDesconto, const std::string& tipo, const std::string& valorAjuste,
                     long long base)
{
    long long v = tipo == "%" ? base * centavos(valorAjuste) / 10000 : centavos(valorAjuste);
    return (minusculas(acrescimoDesconto) == "d") ? -v : v;
}

// Pays with a programmed form; -24 when the form is not programmed.
int pagaBema(Chamada& c, const std::string& forma, const std::string& valorPago)
{
    const std::string f = formaProgramada(c.e, forma);
    if (f.empty()) return -24;
    paga(c, f, centavos(valorPago));
    return 1;
}
} // namespace

EXPORTA int Bematech_FI_IniciaFechamentoCupom(const char* acrescimoDesconto, const char* tipo, const char* valorAjuste)
{
    Chamada c("Bematech_FI_IniciaFechamentoCupom", {texto(acrescimoDesconto), texto(tipo), texto(valorAjuste)});
    int r;
    if (!portaoBema(c, r)) return r;
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "venda") return statusBema(c, 0, ST2_NAO_EXECUTADO);
    ajusta(c, ajusteBema(texto(acrescimoDesconto), texto(tipo), texto(valorAjuste), subtotal(c.e)));
    return statusBema(c, 0, 0, true);
}

EXPORTA int Bematech_FI_EfetuaFormaPagamento(const char* forma, const char* valorPago)
{
    Chamada c("Bematech_FI_EfetuaFormaPagamento", {texto(forma), texto(valorPago)});
    int r;
    if (!portaoBema(c, r)) return r;
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "pagamento") return statusBema(c, 0, ST2_NAO_EXECUTADO);
    r = pagaBema(c, texto(forma), texto(valorPago));
    return r == 1 ? statusBema(c, 0, 0, true) : r;
}

EXPORTA int Bematech_FI_FechaCupom(const char* forma, const char* acrescimoDesconto, const char* tipo,
                                   const char* valorAjuste, const char* pago, const char* mensagem)
{
    Chamada c("Bematech_FI_FechaCupom", {texto(forma), texto(acrescimoDesconto), texto(tipo), texto(valorAjuste),
                                         texto(pago), texto(mensagem)});
    int r;
    if (!portaoBema(c, r)) return r;
    if (!aberto(c.e)) return statusBema(c, 0, ST2_NAO_EXECUTADO);
    if (formaProgramada(c.e, texto(forma)).empty()) return -24;
    if (valor(c.e, "cupom.fase") == "venda")
        ajusta(c, ajusteBema(texto(acrescimoDesconto), texto(tipo), texto(valorAjuste), subtotal(c.e)));
    // A payment below the total leaves the coupon open, as the printer refuses to close it.
    if (numero(c.e, "cupom.pago") + centavos(texto(pago)) < totalCupom(c.e)) return statusBema(c, 0, ST2_NAO_EXECUTADO);
    pagaBema(c, texto(forma), texto(pago));
    encerra(c, texto(mensagem));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_LeituraX()
{
    Chamada c("Bematech_FI_LeituraX", {});
    int r;
    if (!portaoBema(c, r)) return r;
    if (aberto(c.e)) return statusBema(c, 0, ST2_NAO_EXECUTADO);
    leituraX(c);
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_ReducaoZ(const char* data, const char* hora)
{
    Chamada c("Bematech_FI_ReducaoZ", {texto(data), texto(hora)});
    int r;
    if (!portaoBema(c, r)) return r;
    if (aberto(c.e)) cancelaCupom(c); // the reduction cancels a coupon left open
    reducaoZ(c);
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_RelatorioGerencial(const char* t)
{
    Chamada c("Bematech_FI_RelatorioGerencial", {texto(t)});
    int r;
    if (!portaoBema(c, r)) return r;
    // The first text opens the report.
    if (!numero(c.e, "relatorio.aberto") && !abreDocumento(c, "relatorio.aberto", "relatorios", "RELATORIO GERENCIAL"))
        return statusBema(c, 0, ST2_NAO_EXECUTADO);
    textoDocumento(c, "relatorio.aberto", texto(t));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_FechaRelatorioGerencial()
{
    Chamada c("Bematech_FI_FechaRelatorioGerencial", {});
    int r;
    if (!portaoBema(c, r)) return r;
    return statusBema(c, 0, fechaDocumento(c, "relatorio.aberto") ? 0 : ST2_NAO_EXECUTADO);
}

EXPORTA int Bematech_FI_AbreComprovanteNaoFiscalVinculado(const char* forma, const char* valorPago, const char* numeroCupom)
{
    Chamada c("Bematech_FI_AbreComprovanteNaoFiscalVinculado", {texto(forma), texto(valorPago), texto(numeroCupom)});
    int r;
    if (!portaoBema(c, r)) return r;
    const bool ok = !formaProgramada(c.e, texto(forma)).empty()
        && abreDocumento(c, "vinculado.aberto", "vinculados",
                         "COMPROVANTE NAO FISCAL VINCULADO " + texto(forma) + " " + texto(valorPago) + " COO:" + texto(numeroCupom));
    return statusBema(c, 0, ok ? 0 : ST2_NAO_EXECUTADO);
}

EXPORTA int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const char* t)
{
    Chamada c("Bematech_FI_UsaComprovanteNaoFiscalVinculado", {texto(t)});
    int r;
    if (!portaoBema(c, r)) return r;
    return statusBema(c, 0, textoDocumento(c, "vinculado.aberto", texto(t)) ? 0 : ST2_NAO_EXECUTADO);
}

EXPORTA int Bematech_FI_FechaComprovanteNaoFiscalVinculado()
{
    Chamada c("Bematech_FI_FechaComprovanteNaoFiscalVinculado", {});
    int r;
    if (!portaoBema(c, r)) return r;
    return statusBema(c, 0, fechaDocumento(c, "vinculado.aberto") ? 0 : ST2_NAO_EXECUTADO);
}

EXPORTA int Bematech_FI_RecebimentoNaoFiscal(const char* indice, const char* v, const char* forma)
{
    Chamada c("Bematech_FI_RecebimentoNaoFiscal", {texto(indice), texto(v), texto(forma)});
    int r;
    if (!portaoBema(c, r)) return r;
    if (formaProgramada(c.e, texto(forma)).empty()) return -24;
    c.linha("RECEBIMENTO NAO FISCAL " + texto(indice) + " " + dinheiro(centavos(texto(v))));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_NomeiaTotalizadorNaoSujeitoIcms(int indice, const char* nome)
{
    Chamada c("Bematech_FI_NomeiaTotalizadorNaoSujeitoIcms", {std::to_string(indice), texto(nome)});
    int r;
    if (!portaoBema(c, r)) return r;
    c.e["totalizador." + std::to_string(indice)] = texto(nome);
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_Suprimento(const char* v, const char* forma)
{
    Chamada c("Bematech_FI_Suprimento", {texto(v), texto(forma)});
    int r;
    if (!portaoBema(c, r)) return r;
    return statusBema(c, 0, movimentoCaixa(c, "suprimento", "SUPRIMENTO " + texto(forma), texto(v)) ? 0 : ST2_NAO_EXECUTADO);
}

EXPORTA int Bematech_FI_Sangria(const char* v)
{
    Chamada c("Bematech_FI_Sangria", {texto(v)});
    int r;
    if (!portaoBema(c, r)) return r;
    return statusBema(c, 0, movimentoCaixa(c, "sangria", "SANGRIA", texto(v)) ? 0 : ST2_NAO_EXECUTADO);
}

EXPORTA int Bematech_FI_NumeroCupom(char* n)
{
    Chamada c("Bematech_FI_NumeroCupom", {});
    int r;
    if (!portaoBema(c, r)) return r;
    preenche(n, zeros(numero(c.e, "contador.cupom"), 6));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_SubTotal(char* s)
{
    Chamada c("Bematech_FI_SubTotal", {});
    int r;
    if (!portaoBema(c, r)) return r;
    preenche(s, zeros(aberto(c.e) ? totalCupom(c.e) : 0, 14));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_DataHoraImpressora(char* data, char* hora)
{
    Chamada c("Bematech_FI_DataHoraImpressora", {});
    int r;
    if (!portaoBema(c, r)) return r;
    preenche(data, agora(c.e, "%d%m%y"));
    preenche(hora, agora(c.e, "%H%M%S"));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_NumeroCaixa(char* n)
{
    Chamada c("Bematech_FI_NumeroCaixa", {});
    int r;
    if (!portaoBema(c, r)) return r;
    preenche(n, zeros(numero(c.e, "caixa", 1), 4));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_RetornoImpressora(int* ack, int* st1, int* st2)
{
    Chamada c("Bematech_FI_RetornoImpressora", {});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    if (ack) *ack = static_cast<int>(numero(c.e, "ack", ACK));
    // The paper sensor is read as it is now.
    int s1 = static_cast<int>(numero(c.e, "st1")) & ~128;
    if (c.semPapel()) s1 |= 128;
    if (st1) *st1 = s1;
    if (st2) *st2 = static_cast<int>(numero(c.e, "st2"));
    return 1;
}

EXPORTA int Bematech_FI_VerificaEstadoImpressora(int* ack, int* st1, int* st2)
{
    Chamada c("Bematech_FI_VerificaEstadoImpressora", {});
    int r;
    if (!portaoBema(c, r) && r != 1) return r;
    if (r != 1) statusBema(c, 0, 0);
    if (ack) *ack = static_cast<int>(numero(c.e, "ack", ACK));
    if (st1) *st1 = static_cast<int>(numero(c.e, "st1"));
    if (st2) *st2 = static_cast<int>(numero(c.e, "st2"));
    return 1;
}

EXPORTA int Bematech_FI_VerificaImpressoraLigada()
{
    Chamada c("Bematech_FI_VerificaImpressoraLigada", {});
    if (c.falhou) return c.codigo;
    return c.desligada() ? -6 : 1;
}

EXPORTA int Bematech_FI_AcionaGaveta()
{
    Chamada c("Bematech_FI_AcionaGaveta", {});
    int r;
    if (!portaoBema(c, r)) return r;
    c.e["gaveta"] = std::to_string(numero(c.e, "gaveta") + 1);
    c.linha("[GAVETA]");
    return statusBema(c, 0, 0, true);
}

EXPORTA int Bematech_FI_ImprimeCheque(const char* banco, const char* v, const char* favorecido, const char* cidade,
                                      const char* data, const char* mensagem)
{
    Chamada c("Bematech_FI_ImprimeCheque",
              {texto(banco), texto(v), texto(favorecido), texto(cidade), texto(data), texto(mensagem)});
    int r;
    if (!portaoBema(c, r)) return r;
    c.linha("CHEQUE " + texto(banco) + " " + texto(v) + " " + texto(favorecido));
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_LinhasEntreCupons(int linhas)
{
    Chamada c("Bematech_FI_LinhasEntreCupons", {std::to_string(linhas)});
    int r;
    if (!portaoBema(c, r)) return r;
    c.e["linhas.entre.cupons"] = std::to_string(linhas);
    return statusBema(c, 0, 0, true);
}

EXPORTA int Bematech_FI_ProgramaHorarioVerao()
{
    Chamada c("Bematech_FI_ProgramaHorarioVerao", {});
    int r;
    if (!portaoBema(c, r)) return r;
    c.e["horario.verao"] = numero(c.e, "horario.verao") ? "0" : "1";
    return statusBema(c, 0, 0);
}

EXPORTA int Bematech_FI_IniciaModoTEF()
{
    Chamada c("Bematech_FI_IniciaModoTEF", {});
    int r;
    if (!portaoBema(c, r)) return r;
    return statusBema(c, 0, 0, true);
}

// ================================================================ MP2032 (non-fiscal receipt printer)

namespace {
int portaoMp(Chamada& c)
{
    if (c.falhou) return c.codigo;
    if (c.desligada() || numero(c.e, "mp.porta") == 0) return 0;
    return 1;
}
} // namespace

EXPORTA int ConfiguraModeloImpressora(int modelo)
{
    Chamada c("ConfiguraModeloImpressora", {std::to_string(modelo)});
    if (c.falhou) return c.codigo;
    c.e["mp.modelo"] = std::to_string(modelo);
    return 1;
}

EXPORTA int IniciaPorta(const char* porta)
{
    Chamada c("IniciaPorta", {texto(porta)});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    c.e["mp.porta"] = "1";
    c.e["mp.nome.porta"] = texto(porta);
    return 1;
}

EXPORTA int FechaPorta()
{
    Chamada c("FechaPorta", {});
    if (c.falhou) return c.codigo;
    c.e["mp.porta"] = "0";
    c.e["mp20.porta"] = "0";
    return 1;
}

EXPORTA int ComandoTX(const char* bytes, int tamanho)
{
    std::string b(bytes ? bytes : "", bytes ? static_cast<size_t>(tamanho) : 0);
    std::string visivel;
    for (unsigned char ch : b) {
        if (ch < 32 || ch > 126) visivel += "<" + std::to_string(ch) + ">";
        else visivel += static_cast<char>(ch);
    }
    Chamada c("ComandoTX", {visivel, std::to_string(tamanho)});
    const int r = portaoMp(c);
    if (r != 1) return r;
    c.imprime("[TX " + visivel + "]\n");
    if (b.size() >= 3 && b[0] == 27 && b[1] == 'v') c.e["gaveta"] = std::to_string(numero(c.e, "gaveta") + 1);
    return 1;
}

#ifndef VK_SIM_MP20
EXPORTA int FormataTX(const char* t, int letra, int italico, int sublinhado, int expandido, int negrito)
{
    Chamada c("FormataTX", {texto(t), std::to_string(letra), std::to_string(italico), std::to_string(sublinhado),
                            std::to_string(expandido), std::to_string(negrito)});
    const int r = portaoMp(c);
    if (r != 1) return r;
    if (c.semPapel()) return 0;
    c.imprime(negrito ? "<b>" + texto(t) + "</b>" : texto(t));
    return 1;
}
#endif

EXPORTA int AjustaLarguraPapel(int largura)
{
    Chamada c("AjustaLarguraPapel", {std::to_string(largura)});
    return portaoMp(c);
}

EXPORTA int ImprimeCodigoQRCODE(int correcao, int modulo, int tipo, int versao, int modo, const char* t)
{
    Chamada c("ImprimeCodigoQRCODE", {std::to_string(correcao), std::to_string(modulo), std::to_string(tipo),
                                      std::to_string(versao), std::to_string(modo), texto(t)});
    const int r = portaoMp(c);
    if (r == 1) c.linha("[QRCODE " + texto(t) + "]");
    return r;
}

EXPORTA int ConfiguraCodigoBarras(int altura, int largura, int posicao, int fonte, int margem)
{
    Chamada c("ConfiguraCodigoBarras", {std::to_string(altura), std::to_string(largura), std::to_string(posicao),
                                        std::to_string(fonte), std::to_string(margem)});
    if (c.falhou) return c.codigo;
    return c.desligada() ? 0 : 1;
}

EXPORTA int ImprimeCodigoBarrasCODE128(const char* t)
{
    Chamada c("ImprimeCodigoBarrasCODE128", {texto(t)});
    if (c.falhou) return c.codigo;
    if (c.desligada() || (numero(c.e, "mp.porta") == 0 && numero(c.e, "epson.porta") == 0)) return 0;
    c.linha("[CODE128 " + texto(t) + "]");
    return 1;
}

EXPORTA int AcionaGuilhotina(int modo)
{
    Chamada c("AcionaGuilhotina", {std::to_string(modo)});
    const int r = portaoMp(c);
    if (r == 1) {
        c.linha("[CORTE]");
        c.e["cortes"] = std::to_string(numero(c.e, "cortes") + 1);
    }
    return r;
}

// 24 ready, 32 paper out, 0 off (Bematech's and Epson's non-fiscal printers answer alike).
EXPORTA int Le_Status()
{
    Chamada c("Le_Status", {});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    return c.semPapel() ? 32 : 24;
}

EXPORTA int PrinterReset()
{
    Chamada c("PrinterReset", {});
    return portaoMp(c);
}

// ================================================================ DarumaFramework (keyboard lock)

EXPORTA int eTEF_TravarTeclado_ECF_Daruma(int trava)
{
    Chamada c("eTEF_TravarTeclado_ECF_Daruma", {std::to_string(trava)});
    if (c.falhou) return c.codigo;
    c.e["teclado.travado"] = trava ? "1" : "0";
    return 1;
}

// ================================================================ DarumaFramework (ECF and DUAL)
//
// 1 = success; 0 = no printer; -1 = the printer refused the command, whose error number (and
// warning number) eRetornarAvisoErroUltimoCMD_ECF_Daruma tells: 78 no coupon open, 89 coupon
// open, 8 rate not programmed, 24 payment form not programmed, 94 payment below the total,
// 51 nothing to cancel, 2 paper out.

namespace {
constexpr int DARUMA_SEM_CUPOM = 78, DARUMA_CUPOM_ABERTO = 89, DARUMA_ALIQUOTA = 8, DARUMA_FORMA = 24,
              DARUMA_PAGAMENTO = 94, DARUMA_CANCELAMENTO = 51, DARUMA_PAPEL = 2;

int resultadoDaruma(Chamada& c, int erro)
{
    c.e["daruma.erro"] = std::to_string(erro);
    c.e["daruma.aviso"] = c.semPapel() ? "1" : "0";
    return erro ? -1 : 1;
}

// The common gate of a Daruma fiscal command; true when it may run.
bool portaoDaruma(Chamada& c, int& r)
{
    if (c.falhou) {
        r = c.codigo;
        return false;
    }
    if (c.desligada()) {
        r = 0;
        return false;
    }
    if (c.semPapel()) {
        r = resultadoDaruma(c, DARUMA_PAPEL);
        return false;
    }
    return true;
}

#define DARUMA_GATE(...)                                                                                           \
    Chamada c(__func__, {__VA_ARGS__});                                                                            \
    int r;                                                                                                         \
    if (!portaoDaruma(c, r)) return r

int darumaSimples(const char* funcao, bool precisaFechado, const char* linha)
{
    Chamada c(funcao, {});
    int r;
    if (!portaoDaruma(c, r)) return r;
    if (precisaFechado && aberto(c.e)) return resultadoDaruma(c, DARUMA_CUPOM_ABERTO);
    if (linha) c.linha(linha);
    return resultadoDaruma(c, 0);
}
} // namespace

EXPORTA int eDefinirProduto_Daruma(const char* produto)
{
    Chamada c(__func__, {texto(produto)});
    if (c.falhou) return c.codigo;
    c.e["daruma.produto"] = texto(produto);
    return 1;
}

EXPORTA int regAlterarValor_Daruma(const char* chave, const char* v)
{
    Chamada c(__func__, {texto(chave), texto(v)});
    if (c.falhou) return c.codigo;
    c.e["daruma.reg." + texto(chave)] = texto(v);
    return 1;
}

EXPORTA int eBuscarPortaVelocidade_ECF_Daruma()
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    c.e["daruma.porta"] = "1";
    return 1;
}

EXPORTA int eBuscarPortaVelocidade_DUAL_DarumaFramework()
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    c.e["dual.porta"] = "1";
    return 1;
}

EXPORTA int eFecharSerial_Daruma()
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    c.e["daruma.porta"] = c.e["dual.porta"] = "0";
    return 1;
}

EXPORTA int iCFAbrirPadrao_ECF_Daruma()
{
    DARUMA_GATE();
    if (aberto(c.e) || numero(c.e, "z.pendente")) return resultadoDaruma(c, DARUMA_CUPOM_ABERTO);
    abreCupom(c);
    return resultadoDaruma(c, 0);
}

EXPORTA int iCFVenderSemDesc_ECF_Daruma(const char* aliquota, const char* quantidade, const char* preco,
                                        const char* codigo, const char* unidade, const char* descricao)
{
    DARUMA_GATE(texto(aliquota), texto(quantidade), texto(preco), texto(codigo), texto(unidade), texto(descricao));
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "venda") return resultadoDaruma(c, DARUMA_SEM_CUPOM);
    if (!aliquotaProgramada(c.e, texto(aliquota))) return resultadoDaruma(c, DARUMA_ALIQUOTA);
    // Quantity in thousandths; price with the printer's decimals.
    vende(c, texto(codigo), texto(descricao), texto(aliquota), std::atoll(texto(quantidade).c_str()),
          centavos(texto(preco), static_cast<int>(numero(c.e, "decimais.preco", 3))));
    return resultadoDaruma(c, 0);
}

EXPORTA int iCFCancelarItem_ECF_Daruma(const char* item)
{
    DARUMA_GATE(texto(item));
    if (!aberto(c.e) || !cancelaItem(c, std::atoll(texto(item).c_str()))) return resultadoDaruma(c, DARUMA_CANCELAMENTO);
    return resultadoDaruma(c, 0);
}

EXPORTA int iCFCancelar_ECF_Daruma()
{
    DARUMA_GATE();
    return resultadoDaruma(c, cancelaCupom(c) ? 0 : DARUMA_CANCELAMENTO);
}

EXPORTA int iCFIdentificarConsumidor_ECF_Daruma(const char* nome, const char* endereco, const char* documento)
{
    DARUMA_GATE(texto(nome), texto(endereco), texto(documento));
    if (!aberto(c.e)) return resultadoDaruma(c, DARUMA_SEM_CUPOM);
    c.e["cupom.consumidor"] = texto(documento);
    c.linha("CONSUMIDOR: " + texto(nome) + " " + texto(documento));
    return resultadoDaruma(c, 0);
}

EXPORTA int iCFTotalizarCupom_ECF_Daruma(const char* tipo, const char* v)
{
    DARUMA_GATE(texto(tipo), texto(v));
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "venda") return resultadoDaruma(c, DARUMA_SEM_CUPOM);
    const long long ajuste = centavos(texto(v));
    ajusta(c, minusculas(texto(tipo)).rfind("d", 0) == 0 ? -ajuste : ajuste);
    return resultadoDaruma(c, 0);
}

EXPORTA int iCFEfetuarPagamento_ECF_Daruma(const char* forma, const char* v, const char* informacao)
{
    DARUMA_GATE(texto(forma), texto(v), texto(informacao));
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "pagamento") return resultadoDaruma(c, DARUMA_SEM_CUPOM);
    const std::string f = formaProgramada(c.e, texto(forma));
    if (f.empty()) return resultadoDaruma(c, DARUMA_FORMA);
    paga(c, f, centavos(texto(v)));
    return resultadoDaruma(c, 0);
}

EXPORTA int iCFEncerrar_ECF_Daruma(const char* adicional, const char* mensagem)
{
    DARUMA_GATE(texto(adicional), texto(mensagem));
    if (!aberto(c.e) || valor(c.e, "cupom.fase") != "pagamento") return resultadoDaruma(c, DARUMA_SEM_CUPOM);
    if (numero(c.e, "cupom.pago") < totalCupom(c.e)) return resultadoDaruma(c, DARUMA_PAGAMENTO);
    encerra(c, texto(mensagem));
    return resultadoDaruma(c, 0);
}

EXPORTA int iLeituraX_ECF_Daruma()
{
    DARUMA_GATE();
    if (aberto(c.e)) return resultadoDaruma(c, DARUMA_CUPOM_ABERTO);
    leituraX(c);
    return resultadoDaruma(c, 0);
}

EXPORTA int iReducaoZ_ECF_Daruma(const char* data, const char* hora)
{
    DARUMA_GATE(texto(data), texto(hora));
    if (aberto(c.e)) cancelaCupom(c);
    reducaoZ(c);
    return resultadoDaruma(c, 0);
}


EXPORTA int iCCDAbrirPadrao_ECF_Daruma()
{
    DARUMA_GATE();
    return resultadoDaruma(c, abreDocumento(c, "vinculado.aberto", "vinculados", "COMPROVANTE DE CREDITO OU DEBITO")
                                  ? 0
                                  : DARUMA_CUPOM_ABERTO);
}
EXPORTA int iCCDImprimirTexto_ECF_Daruma(const char* t)
{
    DARUMA_GATE(texto(t));
    return resultadoDaruma(c, textoDocumento(c, "vinculado.aberto", texto(t)) ? 0 : DARUMA_SEM_CUPOM);
}
EXPORTA int iCCDFechar_ECF_Daruma()
{
    DARUMA_GATE();
    return resultadoDaruma(c, fechaDocumento(c, "vinculado.aberto") ? 0 : DARUMA_SEM_CUPOM);
}
EXPORTA int iRGAbrirPadrao_ECF_Daruma()
{
    DARUMA_GATE();
    return resultadoDaruma(c, abreDocumento(c, "relatorio.aberto", "relatorios", "RELATORIO GERENCIAL") ? 0 : DARUMA_CUPOM_ABERTO);
}
EXPORTA int iRGImprimirTexto_ECF_Daruma(const char* t)
{
    DARUMA_GATE(texto(t));
    return resultadoDaruma(c, textoDocumento(c, "relatorio.aberto", texto(t)) ? 0 : DARUMA_SEM_CUPOM);
}
EXPORTA int iRGFechar_ECF_Daruma()
{
    DARUMA_GATE();
    return resultadoDaruma(c, fechaDocumento(c, "relatorio.aberto") ? 0 : DARUMA_SEM_CUPOM);
}

EXPORTA int iSuprimento_ECF_Daruma(const char* v, const char* forma)
{
    DARUMA_GATE(texto(v), texto(forma));
    return resultadoDaruma(c, movimentoCaixa(c, "suprimento", "SUPRIMENTO " + texto(forma), texto(v)) ? 0 : DARUMA_CUPOM_ABERTO);
}

EXPORTA int iSangria_ECF_Daruma(const char* v, const char* forma)
{
    DARUMA_GATE(texto(v), texto(forma));
    return resultadoDaruma(c, movimentoCaixa(c, "sangria", "SANGRIA " + texto(forma), texto(v)) ? 0 : DARUMA_CUPOM_ABERTO);
}

EXPORTA int eAbrirGaveta_ECF_Daruma()
{
    DARUMA_GATE();
    c.e["gaveta"] = std::to_string(numero(c.e, "gaveta") + 1);
    return resultadoDaruma(c, 0);
}

EXPORTA int confHabilitarHorarioVerao_ECF_Daruma() { return darumaSimples(__func__, true, nullptr); }
EXPORTA int confDesabilitarHorarioVerao_ECF_Daruma() { return darumaSimples(__func__, true, nullptr); }

EXPORTA int rCFSubTotal_ECF_Daruma(char* s)
{
    DARUMA_GATE();
    preenche(s, zeros(aberto(c.e) ? totalCupom(c.e) : 0, 12));
    return resultadoDaruma(c, 0);
}

EXPORTA int rDataHoraImpressora_ECF_Daruma(char* data, char* hora)
{
    DARUMA_GATE();
    preenche(data, agora(c.e, "%d%m%Y"));
    preenche(hora, agora(c.e, "%H%M%S"));
    return resultadoDaruma(c, 0);
}

EXPORTA int rRetornarInformacao_ECF_Daruma(const char* indice, char* resposta)
{
    DARUMA_GATE(texto(indice));
    const std::string i = texto(indice);
    if (i == "26") preenche(resposta, zeros(numero(c.e, "contador.cupom"), 6));
    else if (i == "107") preenche(resposta, zeros(numero(c.e, "caixa", 1), 3));
    else if (i == "57") preenche(resposta, aberto(c.e) ? "1" : "0");
    else return resultadoDaruma(c, 1);
    return resultadoDaruma(c, 0);
}

EXPORTA int rVerificarReducaoZ_ECF_Daruma(char* resposta)
{
    DARUMA_GATE();
    preenche(resposta, numero(c.e, "z.pendente") ? "1" : "0");
    return resultadoDaruma(c, 0);
}

EXPORTA int rLerDecimais_ECF_Daruma(char* quantidade, char* preco, int* dq, int* dp)
{
    DARUMA_GATE();
    preenche(quantidade, "3");
    preenche(preco, std::to_string(numero(c.e, "decimais.preco", 3)));
    if (dq) *dq = 3;
    if (dp) *dp = static_cast<int>(numero(c.e, "decimais.preco", 3));
    return resultadoDaruma(c, 0);
}

EXPORTA int rVerificarImpressoraLigada_ECF_Daruma()
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    return c.desligada() ? 0 : 1;
}

// Character 8 (1-based) is the paper-out flag.
EXPORTA int rStatusImpressoraBinario_ECF_Daruma(char* status)
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    std::string s(20, '0');
    if (c.semPapel()) s[7] = '1';
    if (aberto(c.e)) s[2] = '1';
    preenche(status, s);
    return 1;
}

EXPORTA int rStatusImpressora_DUAL_DarumaFramework()
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    return c.desligada() ? 0 : 1;
}

EXPORTA int rConsultaStatusImpressora_DUAL_DarumaFramework(const char* indice, const char* tipo, char* resposta)
{
    Chamada c(__func__, {texto(indice), texto(tipo)});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    preenche(resposta, c.semPapel() ? "1" : "0");
    return 1;
}

EXPORTA int eRetornarAvisoErroUltimoCMD_ECF_Daruma(char* aviso, char* erro)
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    preenche(aviso, valor(c.e, "daruma.aviso", "0"));
    preenche(erro, valor(c.e, "daruma.erro", "0"));
    return 1;
}

EXPORTA int eInterpretarRetorno_ECF_Daruma(int codigo, char* interpretacao)
{
    Chamada c(__func__, {std::to_string(codigo)});
    if (c.falhou) return c.codigo;
    const char* t = codigo == 1 ? "Metodo executado com sucesso"
        : codigo == 0           ? "Impressora desligada ou sem comunicacao"
        : codigo == -1          ? "Erro do metodo"
                                : "Erro desconhecido";
    preenche(interpretacao, "[" + std::to_string(codigo) + "] - " + t);
    return 1;
}

EXPORTA int eTEF_SetarFoco_ECF_Daruma(const char* titulo)
{
    Chamada c(__func__, {texto(titulo)});
    return c.falhou ? c.codigo : 1;
}

// The DUAL printer's tag markup: printed as it comes; "<gui></gui>" is a cut, "<g></g>" the drawer.
EXPORTA int iImprimirTexto_DUAL_DarumaFramework(const char* t, int tamanho)
{
    Chamada c(__func__, {texto(t), std::to_string(tamanho)});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    if (c.semPapel()) return -1;
    const std::string s = texto(t);
    c.imprime(s + "\n");
    if (s.find("<gui></gui>") != std::string::npos) c.e["cortes"] = std::to_string(numero(c.e, "cortes") + 1);
    if (s.find("<g></g>") != std::string::npos) c.e["gaveta"] = std::to_string(numero(c.e, "gaveta") + 1);
    return 1;
}

// The QR code's picture: the simulator keeps the encoded text in the file.
EXPORTA int eGerarQrCodeArquivo_DUAL_DarumaFramework(const char* arquivo, const char* t)
{
    Chamada c(__func__, {texto(arquivo), texto(t)});
    if (c.falhou) return c.codigo;
    std::ofstream f(texto(arquivo), std::ios::trunc);
    f << texto(t);
    return f ? 1 : 0;
}

// ================================================================ MP20FI32 (MP-20 FI II command frames)
//
// Commands come framed as ESC "|" command "|" ESC, fields separated by "|". FormataTX answers 0
// when the printer took the command and 1 when it refused it; Status_Mp20FI tells why (ST1 bit 1
// is the open coupon, ST2 bit 0 a command not executed, ST2 bit 4 a rate not programmed).

namespace {
int statusMp20(Chamada& c, int st2)
{
    c.e["mp20.st2"] = std::to_string(st2);
    return st2 ? 1 : 0;
}

int executaMp20(Chamada& c, const std::vector<std::string>& f)
{
    const std::string cmd = f.empty() ? "" : f[0];
    const auto campo = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
    c.e["mp20.resposta"] = "";
    if (cmd == "00") {
        if (aberto(c.e)) return statusMp20(c, 1);
        abreCupom(c);
        return statusMp20(c, 0);
    }
    if (cmd == "09" || cmd == "56") {
        if (!aberto(c.e)) return statusMp20(c, 1);
        if (!aliquotaProgramada(c.e, campo(3))) return statusMp20(c, 16);
        vende(c, campo(1), campo(2), campo(3), std::atoll(campo(4).c_str()), centavos(campo(5), cmd == "56" ? 3 : 2));
        return statusMp20(c, 0);
    }
    if (cmd == "31") {
        if (!aberto(c.e) || !cancelaItem(c, std::atoll(campo(1).c_str()))) return statusMp20(c, 4);
        return statusMp20(c, 0);
    }
    if (cmd == "10") { // 10|xxxx|paid|a or d|adjustment|message
        if (!aberto(c.e)) return statusMp20(c, 1);
        const long long ajuste = centavos(campo(4), 2);
        ajusta(c, campo(3) == "d" ? -ajuste : ajuste);
        const long long pago = centavos(campo(2), 2);
        if (pago < totalCupom(c.e)) {
            c.e["cupom.fase"] = "venda";
            return statusMp20(c, 1);
        }
        paga(c, "Dinheiro", pago);
        encerra(c, campo(5));
        return statusMp20(c, 0);
    }
    if (cmd == "14") return statusMp20(c, cancelaCupom(c) ? 0 : 4);
    if (cmd == "06") {
        if (aberto(c.e)) return statusMp20(c, 1);
        leituraX(c);
        return statusMp20(c, 0);
    }
    if (cmd == "05") {
        if (aberto(c.e)) cancelaCupom(c);
        reducaoZ(c);
        return statusMp20(c, 0);
    }
    if (cmd == "18") {
        c.e["horario.verao"] = numero(c.e, "horario.verao") ? "0" : "1";
        return statusMp20(c, 0);
    }
    if (cmd == "19") return statusMp20(c, 0);
    if (cmd == "22") {
        c.e["gaveta"] = std::to_string(numero(c.e, "gaveta") + 1);
        return statusMp20(c, 0);
    }
    if (cmd == "29") {
        c.e["mp20.resposta"] = zeros(aberto(c.e) ? totalCupom(c.e) : 0, 14);
        return statusMp20(c, 0);
    }
    if (cmd == "30") {
        c.e["mp20.resposta"] = zeros(numero(c.e, "contador.cupom"), 6);
        return statusMp20(c, 0);
    }
    if (cmd == "35") {
        c.e["mp20.resposta"] = campo(1) == "23" ? agora(c.e, "%d%m%y") : zeros(numero(c.e, "caixa", 1), 4);
        return statusMp20(c, 0);
    }
    c.e["mp20.st1"] = "4"; // command that does not exist
    return 1;
}
} // namespace

EXPORTA int IniPortaStr(const char* porta)
{
    Chamada c(__func__, {texto(porta)});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 0;
    c.e["mp20.porta"] = "1";
    return 1;
}

#ifdef VK_SIM_MP20
EXPORTA int FormataTX(const char* quadro)
{
    const std::string q = texto(quadro);
    std::string visivel;
    for (unsigned char ch : q) visivel += ch == 27 ? std::string("<27>") : std::string(1, static_cast<char>(ch));
    Chamada c("FormataTX", {visivel});
    if (c.falhou) return c.codigo;
    if (c.desligada() || numero(c.e, "mp20.porta") == 0) return 1;
    c.e["mp20.st1"] = "0";
    if (q.size() < 4 || q[0] != 27 || q[1] != '|' || q[q.size() - 1] != 27 || q[q.size() - 2] != '|') {
        c.e["mp20.st1"] = "8"; // not started with ESC
        return 1;
    }
    if (c.semPapel()) {
        c.e["mp20.st1"] = "128";
        return 1;
    }
    return executaMp20(c, separa(q.substr(2, q.size() - 4), '|'));
}
#endif

EXPORTA int Status_Mp20FI(int* ack, int* st0, int* st1, int* st2)
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    if (c.desligada()) return 1;
    int s1 = static_cast<int>(numero(c.e, "mp20.st1"));
    if (aberto(c.e)) s1 |= 2;
    if (c.semPapel()) s1 |= 128;
    if (ack) *ack = ACK;
    if (st0) *st0 = 0;
    if (st1) *st1 = s1;
    if (st2) *st2 = static_cast<int>(numero(c.e, "mp20.st2"));
    return 0;
}

EXPORTA int Le_Variaveis(char* buffer)
{
    Chamada c(__func__, {});
    if (c.falhou) return c.codigo;
    preenche(buffer, valor(c.e, "mp20.resposta"));
    return 1;
}

// ================================================================ InterfaceEpsonNF (tag markup)
//
// The port, status, barcode and cut calls are MP2032's above (the same non-fiscal printer);
// ImprimeTextoTag prints the markup as it comes and answers 1.

EXPORTA int ImprimeTextoTag(const char* t)
{
    Chamada c(__func__, {texto(t)});
    const int r = portaoMp(c);
    if (r != 1) return r;
    if (c.semPapel()) return 0;
    const std::string s = texto(t);
    c.imprime(s);
    if (s.find("<gui></gui>") != std::string::npos) c.e["cortes"] = std::to_string(numero(c.e, "cortes") + 1);
    if (s.find("<g></g>") != std::string::npos) c.e["gaveta"] = std::to_string(numero(c.e, "gaveta") + 1);
    return 1;
}
