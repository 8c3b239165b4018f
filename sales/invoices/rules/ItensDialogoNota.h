#pragma once
// What the item dialogs of a sales invoice decide without a window: the batches proposed for an
// item (earliest expiry first) and their check, the vehicle and fuel checks, the reversal note's
// check and the first CFOP digit of the inverse operation. The dialogs show and ask; these
// answer.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vk::notas {

// ---- batches ----
// A purchase batch with stock (LOTES_COMPRA, QTD_DISP > 0, ordered by expiry).
struct LoteDisponivel {
    QString lote;
    vk::Decimal disponivel;
    QDate fabricacao, validade;
    QString tpProd;
    int idCod = 0;
};
// A batch the invoice already took for the item (same item, product, batch and manufacture).
struct LoteEscolhido {
    QString lote;
    QDate fabricacao;
    vk::Decimal quantidade;
};
// The quantity proposed for each batch: the item's quantity spread in the batches' order; with
// an earlier choice for the item, that choice instead (every other batch 0).
QList<vk::Decimal> propoeLotes(const QList<LoteDisponivel>& lotes, const vk::Decimal& quantidadeItem,
                               const QList<LoteEscolhido>& anteriores);
// The check of "Confirmar": `ok` false refuses (the dialog stays open); `aviso` is shown either way.
struct ChecagemLotes {
    bool ok = true;
    QString aviso;
};
// `limite` is the item's quantity (or the caller's quantity limit).
ChecagemLotes confereLotes(const QList<LoteDisponivel>& lotes, const QList<vk::Decimal>& quantidades, const vk::Decimal& limite);
inline const QString kLoteMaiorQueDisponivel = QString::fromUtf8("Quantidade Informada maior que disponível para o lote ");
inline const QString kLotesMaiorQueItem = QStringLiteral("Quantidade dos lotes maior que a quantidade item da nota...");
inline const QString kLotesMenorQueItem = QStringLiteral("Quantidade dos lotes menor que a quantidade item da nota...");

// ---- vehicle and fuel ----
// The vehicle group of an item row (tblItens' columns): every text filled and every number
// above 0 ("Chassi Remarcado" optional).
bool veiculoCompleto(const QVariantMap& item);
inline const QString kVeiculoObrigatorio = QStringLiteral("Todos os Campos sao Obrigatorios...");
// The ANP code: digits only, above 0; the state of consumption: two letters.
bool combustivelCompleto(const QString& codAnp, const QString& ufConsumo);
inline const QString kCombustivelObrigatorio = QString::fromUtf8("Campos Código da ANP e sigla do estado de consumo Obrigatorios...");

// ---- the reversal note ----
// The first CFOP digit of the inverse operation: 5/6/7 <-> 1/2/3; any other kept.
QChar inverteDigitoCfop(QChar digito);
struct LinhaEstorno {
    QString cfop;
    int codNatInverso = 0;
};
// The messages of "Confirmar" in order (empty: accepted).
QStringList confereEstorno(int natureza, const QString& justificativa, const QList<LinhaEstorno>& linhas);
inline const QString kNaturezaEstorno = QString::fromUtf8("Natureza de operação não informada.");
inline const QString kJustificativaCurta = QString::fromUtf8("Justificativa inválida, tamanho menor que 15 letras.");
inline const QString kCfopInverso = QString::fromUtf8("CFOP da operação inversa não informada.");

} // namespace vk::notas
