#pragma once
// The two receipt-printer models of the service-order print window, composed as lines of the
// receipt markup (position^text^command^alignment, one line per group): the order receipt
// ("Orçamento" or "Ordem de serviço", its lines, report, totals and, once billed, its payment
// split) and the authorization receipt (the services to do). Texts longer than a receipt's
// 56 columns go in pieces of 56. Printing is the printer front end's job.
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>
#include <QVariantMap>

class RecordApi;

namespace vk::os {

struct EmpresaRecibo {
    QString nome, endereco, bairro, cidadeUf, cep, fone, cnpj, ie;
};

// The order as the receipts read it.
struct DadosRecibo {
    QVariantMap ordem;            // the order's row (COD_ORD, STATUS_ORD, DATA_ORD, HORA_ABE, ...)
    QString statusTexto;          // the status's name
    QVariantMap cliente;          // the active customer's row; empty when none is found
    bool mecanica = true;         // the workshop kind (vehicle) or the assistance kind (product)
    QString revendedor, notaCompra; // the customer product's reseller and invoice
    QString dataCompra;
    QString veiculoEmpresa;       // DESC_VEI of the company vehicle (COD_VEI_EMP) of the assistance kind; empty when none
    QString recebeu, concluiu;    // employees' names
    QList<QVariantMap> produtos;  // COD_MER, COD_BAR, NOM_MER, UNI_MER, COD_NCM, COMPL_MERCA, COD_MEC, DATA_LAN, QTD_ORD, VLR_UNI, SUB_TOTAL
    QList<QVariantMap> servicos;  // TIP_SER (1 service, 2 extra), DES_SER, QTD_SER, VLR_UNI, SUB_TOT
    QMap<int, QString> nomes;     // employees' names by code (the lines' COD_MEC)
    QString descricaoAcrescimo;   // the surcharge's caption
    int linhasEject = 0;          // Linha_Eject_CNF
};

// The receipt's head: the logo picture of model 10 when `logo` names it, else the company.
QStringList cabecalhoRecibo(const EmpresaRecibo& e, int modelo, const QString& logo);
// The order receipt and the authorization receipt, head included, each a markup text.
QString marcacaoReciboOrdem(const DadosRecibo& d, const EmpresaRecibo& e, int modelo, const QString& logo);
QString marcacaoAutorizacao(const DadosRecibo& d, const EmpresaRecibo& e, int modelo, const QString& logo);
// Linha_Eject_CNF as a count: "0" put in front, digits only (empty gives 0).
int linhasEjectRecibo(const QString& ajuste);
// Modelo_MdCupom: its first four characters' digits as a number (0 without).
int modeloRecibo(const QString& ajuste);
// The printer output ("port^model"): the port, and the model after "^" when above 0, else
// `modelo`.
void saidaRecibo(const QString& saida, int& modelo, QString& porta);
// The status's text of the order's reading: "1 - Orçamento" .. "6 - Garantia pronta", 22
// characters.
QString textoStatusOrdem(int status);
// The order as the receipts read it: its row, the active customer (from `clientes`), the
// employees who received and concluded it, the customer product of the assistance kind, and
// its product, service and extra lines in the order stored. Empty `ordem` when none.
DadosRecibo dadosRecibo(RecordApi& m, RecordApi& clientes, int ordem, bool mecanica);
// The non-empty lines of a text cut into pieces of 56 characters.
QStringList pedacos56(const QString& texto);

} // namespace vk::os
