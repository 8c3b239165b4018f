#pragma once
// The sale package made from a service order: one PACOTEVENDA header at the products' total and
// one ITENSPACOTE row per product line (services and extra lines stay out), the order's
// package number stored, all in one operation. No widget: the list asks what the verdicts name.
#include <base/Veredicto.h>
#include <data/Gravacao.h>

#include <QList>
#include <QString>

struct Contexto;
class TfrmFuncoesAplicativo;

namespace vk::os {

inline const QString kPacoteOrcamento = QString::fromUtf8("Pacote de venda não pode ser gerado para orçamento.");
inline const QString kGerarPacote = QStringLiteral("Gerar pacote de venda?");
inline const QString kPacoteGerado = QStringLiteral("Pacote de venda gerado com sucesso...");

// Told and asked before the package, in order (a refusal stops, each question needs yes);
// empty when there is no such order. An order another terminal holds is refused.
QList<Veredicto> perguntasPacote(const Contexto& ctx, int ordem, bool bloqueioProprio);

struct PacoteGerado : vk::Gravacao {
    int numero = 0;
};
PacoteGerado GeraPacote(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int ordem);

} // namespace vk::os
