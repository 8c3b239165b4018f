#pragma once
// The texts a counter receipt carries below its totals: the footer message (customer block,
// credit-sale acknowledgement, workstation messages, salesperson, observations), the
// instalment summary and lists, the dot-matrix driver's closing lines, and the receipt copy
// with the delivery receipt printed after the close. Composed from plain values, so the
// layouts of every printer model are decided here and the counter only gathers and prints.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vk::frente {

inline const QString kCrLf = QStringLiteral("\r\n");

struct ParcelaRodape {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};

// Everything the footer reads, as the counter holds it at the close.
struct DadosRodape {
    QString forma;           // the first payment form; "VENDA A PRAZO" is a credit sale
    int codigoCliente = 0;
    QString nome, documento, endereco, endereco2, ie;
    QString vendedor;        // the salesperson's name
    QString obs1, obs2, placa;
    QString fantasia, bairro, fone, bairroPesquisa;
    vk::Decimal entrada;     // the down payment
    QString cupomDigitado;   // the coupon number the cashier typed
    QString textoQuantidades; // the caption of the quantity display
    QList<ParcelaRodape> parcelas;
    int itensComCodigo = 0;  // item rows with a product code above 0
    vk::Decimal somaQuantidades;
    vk::Decimal valorAPagar;
    vk::Decimal saldoDevedor; // the customer's open balance (configured kinds 15 and 16)
    bool segundoCaixa = false;
    int modelo = 0;          // the printer model code (23 for every NFC-e printer)
    QString marcaNfce;       // "A4", "DARUMA", ... for model 23
    QString mensCupom1, mensCupom2; // the workstation's messages
    bool configurado = false;       // chkConf_L_CF: the eight configured lines
    QStringList linhasConfig;       // L_CF_01 .. L_CF_08
    bool imprimeParcelas = false;   // chkPrint
    QString permiteDigCupom;        // chkPermiteDigCupom: "1" and "3" type the coupon number
    // The customer record (the dot-matrix document line and phone).
    QString tipoCli, ieRegistro, identidade, fone1;
};

// The closing lines the dot-matrix driver prints (models 12 and 13).
struct LinhasMatricial {
    QString Vencimentos1, Vencimentos2, Vencimentos3, Vencimentos4;
    QString LinhaCliente, LinhaDocumento, LinhaEndereco, LinhaCidadeFone, LinhaObs1, LinhaObs2;
    QString LinhaNroCupom, TextoItens;
};

struct Rodape {
    QString MensagemRodape, ResumoParcelas, ParcelasNFCe;
    QString LinhaParcelas12, LinhaParcelas34, LinhaParcelas56, ParcelasSeguintes, LinhaBairro;
    bool VendaAPrazo = false;
    bool nomeConsumidor = false; // the name was empty with other customer data: "Consumidor"
    bool temMatricial = false;   // models 12 and 13
    LinhasMatricial matricial;
};

// The fitting routine, left-aligned: the text padded with blanks or cut to `largura`.
QString fit(const QString& texto, int largura);

// A text the cashier or the customer register typed, made safe for the footer: line breaks
// become blanks and the labels the printer front end reads back ("Cliente:", "CNPJ/CPF:",
// "Enderec:") lose their colon, so a typed text cannot stand in for the sale's customer.
QString textoDigitado(const QString& texto);

// One instalment as the lists show it (22 columns): number, due date "DD/MM/AA", amount.
QString entradaParcela(int numero, const QDate& vencimento, const vk::Decimal& valor);
// Entries of 22 columns fitted to `largura` without cutting an amount: the padding between
// entries is closed up first, then the entries go on lines of their own.
QString ajustaEntradas(const QString& entradas, int largura);

// One configured line (kinds 00 to 16) with its CRLF, or empty. A kind-12 line takes the
// instalment summary and empties it, so the closing does not print it twice.
QString AjustaMensaConfig(const QString& valor, bool resumo, bool aPrazo, const DadosRodape& d, QString& resumoParcelas);

Rodape montaRodape(const DadosRodape& d);

// ---- the receipt copy and the delivery receipt ----

// The delivery text: the memo with "<NOMECLIENTE>", "<CNPJCPF>", "<ENDERECO>", "<CIDADE>" and
// "<TELEFONE>" replaced (any case) by the customer's data.
struct ClienteEntrega {
    QString nome, documento, endereco, cidade, telefone;
};
QString textoEntrega(const QString& memo, const ClienteEntrega& c);

// Whether the copy is printed: the question is asked only where the settings say so.
struct AjustesCopia {
    bool cupomAdc = false;     // chkCupomAdc
    bool copiaVista = false;   // chkcopiaCupom
    bool copiaPrazo = false;   // chkcopiaCupomPrazo
};
enum class DecisaoCopia { Nao, Sim, Perguntar };
DecisaoCopia decisaoCopia(const AjustesCopia& a, bool vendaAPrazo);

struct ItemCopia {
    int nroItem = 0;
    QString codBarras, codMercadoria, apelido, aliquota;
    vk::Decimal quantidade, unitario, subTotal;
};
// The copy of the receipt that lists the items: W is 40 columns on model 1, 48 elsewhere.
QString textoCopiaComItens(int modelo, const QList<ItemCopia>& itens, const vk::Decimal& acrescimo,
                           const vk::Decimal& desconto, const vk::Decimal& devido, const QString& mensagemRodape,
                           const QString& parcelasNfce);
// Two copies of the text on one slip, parted by a line of 40 "-".
QString duasVias(const QString& texto);

} // namespace vk::frente
