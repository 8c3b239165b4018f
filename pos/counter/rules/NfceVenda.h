#pragma once
// The NFC-e of a counter sale without widgets: the document record rows the counter fills from
// the sale (header, recipient, items with their tax bases after the sale's discount, the
// payment rows with the card data), the payment kind of each payment form, and the totals block
// printed under the items of the NFC-e receipt. The window gathers the sale into a VendaNfce in
// plain values; these rules fill the record and answer what blocks the emission.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vk::nfe {
class RegistroDocumento;
}

namespace vk::frente {

// The NFC-e's recipient: a registered customer (read by its code), a walk-in buyer whose name or
// document was typed, or nobody.
struct DestinatarioNfce {
    enum class Tipo { Nenhum, Cadastrado, Avulso } tipo = Tipo::Nenhum;
    int pais = 0; // registered customer's country code (0 or 1058: Brazil)
    QString nomePais, uf, cidade;
    QString documento; // CPF, or CNPJ for a company (TIPOCLI "J")
    QString endereco, bairro, cep, fone, nome, email, email2;
};

// One row of the counter's item list, with the product's fuel data.
struct ItemNfce {
    int nroItem = 0;
    int codigo = 0;
    QString codigoBarras;
    QString nomeCompleto; // nom_mer
    QString nomeCurto;    // Ape_Mer
    QString serial;       // serial or lot text of the row
    QString grade;
    QString unidade;
    vk::Decimal quantidade, unitario, subtotal;
    QString ncm;
    int cest = 0;
    QString cBenef, cfop, cstIcms;
    bool servico = false;
    vk::Decimal aliqIcms, aliqBcIcm, aliqIcmSt, aliqFcp;
    int cstPisCofins = 0;
    vk::Decimal aliqPis, aliqCofins;
    // Fuel: the product's ANP code and the LPG figures, the ANP table's description.
    QString codAnp, uniTrib, descAnp;
    vk::Decimal indUniTrib, pGLP, pGNn, pGNi, vPart;
};

// One payment form of the sale: the position of the chosen item in its combo, its text, the
// amount, and the card data of its slot (acquirer CNPJ, brand code, authorisation).
struct PagamentoNfce {
    int posicao = 0;
    QString texto;
    vk::Decimal valor;
    QString cnpjCredenciadora, bandeira, autorizacao;
};

struct VendaNfce {
    int chave = 0; // the document key: seconds since midnight when the fill began
    int numero = 0, serie = 0;
    QDate emissao;
    QString cnpjEmitente, ufEmitente;
    QString observacao;
    DestinatarioNfce destinatario;
    vk::Decimal totalVenda; // the items' running total
    vk::Decimal subtotal;   // what the sale costs after discount, surcharge and freight
    vk::Decimal desconto, acrescimo, frete;
    QList<ItemNfce> itens;
    PagamentoNfce pagamento1, pagamento2;
    // Settings of the counter.
    bool semCodigoBarras = false; // chkPrintCean_Nfe
    bool nomeCompleto = false;    // chkPrintNomeNfce
    bool serialOuLote = false;    // chkSerial or chkLoteCompra
    bool segundaForma = false;    // chkSegunda_forma_pag
    bool dadosCartao = false;     // chk_band_cartao_PDV on, or TEF enabled: card rows carry their data
};

// What the fill left missing: the required card fields, each under the heading
// "Campos não informados:". Not empty: nothing may be emitted.
struct PreenchimentoNfce {
    QStringList camposFaltando;
    bool bloqueado() const { return !camposFaltando.isEmpty(); }
};

// The NFC-e payment kind of a payment form by the position of its item in the first (`segunda`
// false) or second combo; empty when that position has none.
QString tipoPagamentoNfce(int posicao, const QString& texto, bool segunda);

// Empties the record and fills one NFC-e (model 65) of the sale: tblNotas, tblItens, tblFatura.
PreenchimentoNfce preencheRegistroNfce(vk::nfe::RegistroDocumento& registro, const VendaNfce& venda);

// The totals block under the items of the printed NFC-e: pairs (label, amount "#0.00" with the
// given decimal sign), in the order the receipt prints them.
QStringList totaisImpressosNfce(const QString& forma1, const QString& forma2, const vk::Decimal& acrescimo,
                                const vk::Decimal& desconto, const vk::Decimal& frete, const vk::Decimal& subtotal,
                                const vk::Decimal& valor1, const vk::Decimal& valor2, const vk::Decimal& troco,
                                const vk::Decimal& credito, bool segundaForma, QChar separadorDecimal = QLatin1Char(','));

} // namespace vk::frente
