#pragma once
// A stored MDF-e (a CTE row of model 58 with its NOTA, VEICULO and SEGURO lines) carried through
// its life after the entry: staged for the emitter, marked once emitted, its status kept from the
// transmission state, and deleted after its cancellation. Numbering is the CT-e's
// (`vk::cte::NumeraCte` with model 58, numbers of type "MDFE") and the document record's row is
// the CT-e's too (`vk::cte::RegistraCte`).
//
// The staging is ONE operation on the fiscal database: an earlier staging of the same number,
// series, model and CNPJ is removed and every row written, or nothing is. The rows carry the
// manifest under the CT-e staging's columns: route states in XOBSFISCO, the loading and unloading
// CEPs in XCARACSER and XCARACAD, the insurer's CNPJ in RENAVAM, an owner's RNTRC in CEP. A
// contracting party that is missing or inactive, or a plate that does not clean to seven letters
// and digits, stops it with a message naming them. Every value reaches SQL bound.
#include "EncenacaoCte.h"

#include <data/Gravacao.h>

#include <QString>

struct Contexto;
class TfrmFuncoesAplicativo;

namespace vk::mdfe {

// The manifest's status texts (CTE.STATUS).
inline const QString kAguardando = QStringLiteral("0-Aguardando");
inline const QString kAtivo = QStringLiteral("1-Ativo");
inline const QString kEncerrado = QStringLiteral("2-Encerrado");

// The status a transmission state gives: "2-Encerrado" for 8 (closed), "1-Ativo" for 2 to 5
// (authorised, printed, mailed); any other state (none, sent unconfirmed, cancelled, voided)
// keeps the status the manifest has, so a manifest never authorised is never shown active.
QString statusDoEstado(int estado, const QString& atual);

// Stages a numbered manifest (`codigo`, main database) for the CNPJ of its company (digits, or
// empty) in one operation on the fiscal database; the answer carries model 58.
vk::cte::CteEncenado EncenaMdfe(const Contexto& ctx, int codigo, const QString& cnpj);

// After an emission the engine reports valid: CTE_IMP "T" and the access key; the status from the
// state read only while the manifest was not yet marked emitted.
vk::Gravacao MarcaMdfeEmitido(const Contexto& ctx, int codigo, const QString& chave, int estado);

// After a consult or a closing: the status from the state read (`statusDoEstado`); nothing is
// written when the state keeps it.
vk::Gravacao GravaStatusMdfe(const Contexto& ctx, int codigo, int estado);

// After the emitter let the manifest go: its lines and row deleted in ONE operation and, for a
// manifest never authorised (`devolveNumero`), its number given back under "MDFE" for its company
// and series (a number 0 is not). A manifest no longer there is refused.
vk::Gravacao EliminaMdfe(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo, bool devolveNumero);

} // namespace vk::mdfe
