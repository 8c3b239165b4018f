#pragma once
// The shop's own payment booklet (carnê): the instalment list the carnê window prints, the model
// chosen in the settings, the receipt-printer carnês as the bytes their port receives, the count
// of the marked carnês and the reprint filter's query. No widgets: the windows ask and show.
// A carnê's bar code is the instalment's key (`COD_BARRAS`), scanned at the desk to find it.
#include <platform/db/Decimal.h>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TdtmReceber;

namespace vk::carne {

// One instalment of the list (the window's `tblTitulos`).
struct TituloCarne {
    int codCli = 0;
    QString nomCli, cidade;
    QDate emissao;
    QString titulo;
    int parcela = 0;
    QDate vencimento;
    vk::Decimal vlrPar;
    bool marcado = false;
    QString obs;
    vk::Decimal jurosDia;  // interest per day in money
    qint64 codBarras = 0;
    vk::Decimal taxaJuro;  // interest per day in per cent
    int codVen = 0, codEmp = 0, totPar = 0;
};

// The model: the first two characters of edtMod_CarneReceber ("04 - Modelo Quelvar" gives 4,
// an empty setting 0).
int modeloCarne(const QString& edtMod_CarneReceber);
// The feed lines after a receipt carnê: Linha_Eject_CNF, 7 when 0 or less.
int linhasAvanco(const QString& Linha_Eject_CNF);
// The receipt-printer models whose bytes go to a port: 11 (Daruma), 20 (ESC/POS), 26 (Bematech).
bool modeloDePorta(int modelo);
// The text pages on pre-printed forms: 14, 19 and 22.
bool modeloTexto(int modelo);
// The graphic layouts previewed on A4: 4, 8, 10, 12, 13, 16, 17, 18, 23, 24, 25, 27 and 28.
bool modeloGrafico(int modelo);

struct LojaCarne {
    QString nome, endereco, cidadeUf, cnpj, ie;
};
struct ClienteCarne {
    int codigo = 0;
    QString nome, endereco, bairro, cidade, uf, cep, tipoCli, cpf, cnpj;
    QString ie, identidade, fone, celular;
};

// The bar-code command of a model for the instalment's key. Every model carries the whole key:
// model 26 zero-fills to six digits and keeps a longer key whole; model 20's Interleaved 2 of 5
// takes an even count of digits, so an odd one gets a leading zero.
QByteArray comandoBarras(int modelo, qint64 chave);
// The receipt carnê of the marked rows (already in the order customer, title, instalment) for
// models 11, 20 and 26: per customer and title the company and customer header and, when
// `entrada` answers a value, the entry line; per instalment its lines and bar code; then the
// dashes, the feed lines and the cut. Empty when no row is marked. Lines end in CR LF, accents
// are taken off (the printers' character sets differ).
QByteArray carneRecibo(int modelo, const QList<TituloCarne>& titulos, const LojaCarne& loja,
                       const std::function<ClienteCarne(int)>& cliente,
                       const std::function<std::optional<vk::Decimal>(int cliente, const QString& titulo)>& entrada, int avanco);
// One line of the receipt carnê before it reaches its printer: a text, the entry line (which
// models 6 and 21 set apart) or the bar code of an instalment's key.
struct LinhaRecibo {
    enum Tipo { Texto, Entrada, Barras } tipo = Texto;
    QString texto;
    qint64 chave = 0;
};
// The lines of the marked rows as carneRecibo prints them, up to the closing dashes (which
// model 21 leaves out). Empty when no row is marked.
QList<LinhaRecibo> linhasRecibo(const QList<TituloCarne>& titulos, const LojaCarne& loja, const std::function<ClienteCarne(int)>& cliente,
                                const std::function<std::optional<vk::Decimal>(int cliente, const QString& titulo)>& entrada);
// An amount as the carnês print it: "1.234,56".
QString textoValor(const vk::Decimal& v);

// One duplicata mercantil: the company, the instalment and its payer as the page prints them.
struct EmpresaDuplicata {
    QString nome, endereco, cep, cidadeUf, cnpj, ie;
};
struct SacadoDuplicata {
    QString nome, endereco, cep, cidade, uf, tipoCli, cpf, identidade, cnpj, ie;
};
struct LinhaDuplicata {
    QString empresa, endEmpresa, cidadeEmpresa, cnpj, ieEmpresa;
    int codCli = 0;
    QString nomCli;
    QDate emissao, vencimento;
    int parcela = 0;
    vk::Decimal vlrPar;
    QString titulo, endCli, cidCli, praca;
    vk::Decimal taxaJuro;
    QString cnpjCli, ieCli;
    QString vlrExt, vlrExt2; // the amount in words: characters 1-60 and 61-140
};
// A customer of any kind but "J" is a person: CPF and identity number; "J" CNPJ and IE.
LinhaDuplicata linhaDuplicata(const TituloCarne& t, const EmpresaDuplicata& e, const SacadoDuplicata& s);

// The order the carnês print in: customer, title, instalment.
void ordena(QList<TituloCarne>& titulos);

// The count of the marked carnês: each marked row is open; each title (customer, title,
// company, issue date) adds its received instalments once.
struct ContagemCarnes {
    int abertos = 0, pagos = 0;
};
ContagemCarnes contaCarnes(TdtmReceber& receber, QList<TituloCarne> titulos);
QStringList textosContagem(const ContagemCarnes& c); // "Em aberto: ", "    Pagos: ", "    Total: "

// The reprint filter: each condition on when given.
struct FiltroReimpressao {
    std::optional<int> cliente;          // "Nome do cliente"
    std::optional<QString> titulo;       // "Número do título": titles starting with it
    std::optional<QDate> emissaoDe, emissaoAte; // "Data de emissão"
    std::optional<QString> empresa;      // "Empresa", as typed
    std::optional<QString> codigoCliente; // "Código do cliente", as typed
    std::optional<QChar> credito;        // "Crédito de cliente": '1'..'4'
    std::optional<QChar> ativo;          // "Cliente Ativo / Inativo": 'A' or 'I'
};
// What the filter refuses before it reads: dates that are not dates or in the wrong order, a
// company or customer code that is not a whole number.
QStringList rejeicoesFiltro(const FiltroReimpressao& f, bool datasValidas);
// The open instalments the filter selects, unmarked, by customer name and issue date.
QList<TituloCarne> titulosReimpressao(TdtmReceber& receber, const FiltroReimpressao& f);
// The open instalments of a counter sale (kind "CF", the coupon and desk), marked.
QList<TituloCarne> titulosDaVenda(TdtmReceber& receber, int cliente, int cupom, int caixa);
// The open instalments of one customer's title, marked (the booklet of a title just stored).
QList<TituloCarne> titulosDoTitulo(TdtmReceber& receber, int cliente, const QString& titulo);

} // namespace vk::carne
