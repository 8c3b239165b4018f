#pragma once
// Editing a stored invoice before its NF-e is authorised: whether the list may open an edit
// (the document's state; the import edit only for an import), and the header edit's store: the
// dates, the carrier, the volumes and the notes of NOTA_FISCAL and OBSCORPONOTA in one
// operation. No widgets.
#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

namespace vk::notas {

// The refusal of an edit by the document's state (0 none, 1 sent, 2 authorised, 6 cancelled...):
// empty when the invoice may be edited.
QString motivoSemEdicao(int estadoDocumento);
// The import edit's refusal: an invoice that is not an import ('IE'), then the state.
QString motivoSemEdicaoImportacao(const QString& notaImpExp, int estadoDocumento);

// The header as the edit dialog holds it.
struct CabecalhoAlteravel {
    int nroVen = 0, integrador = 0, cliente = 0, nroNota = 0;
    QDate emissao, saida;
    QString horaSaida;
    int transportador = 0;
    QString nomTra, endTra, cidTra, ufTra, freCta = QStringLiteral("1"), plaVei, ufVei, cnpjTra, ieTra, marca, especie;
    vk::Decimal quantidade, numero, pesoBruto, pesoLiquido;
    QString observacao; // the notes text: lines 1-5 go to HIST7..HIST11, 6-11 to HIST1..HIST6
};
// The stored invoice's header; `achou` false when there is none.
CabecalhoAlteravel leCabecalho(RecordApi& api, int nroVen, int integrador, bool* achou = nullptr);
// Stores the corrections; an invoice that is not there is refused, and any failure leaves
// nothing written.
vk::Gravacao gravaCabecalho(const Contexto& ctx, const CabecalhoAlteravel& c);

} // namespace vk::notas
