#pragma once
// A stored CT-e handed to the emitter: its fiscal number drawn at the first print, its copy into
// the five staging tables of the fiscal database (CTE, CTE_CAB, CTE_COMPLEMENTO, CTE_VALORES,
// CTE_ITENS) under a new ID_CTE, and its key kept once the emitter confirmed it.
//
// The staging is ONE operation on the fiscal database: an earlier staging of the same number,
// series, model and CNPJ is removed and every row written, or nothing is. A party whose customer
// is missing or inactive, or a vehicle whose plate does not clean to seven letters and digits,
// stops it with a message naming them. Every value reaches SQL bound. The party and value rows
// (`GravaCabCliente`, `GravaValor`) are shared with the MDF-e staging.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

struct Contexto;
class TdtmNFE;
class TdtmReceber;
class TfrmFuncoesAplicativo;

namespace vk::nfe {
class RegistroDocumento;
}

namespace vk::cte {

// One CTE_VALORES row (group, name, text, number, integer), written only when the number or the
// integer is above 0 or the text is not empty. Numbers with "." and no trailing zeros.
void GravaValor(TdtmNFE& nfe, int idCte, const QString& grupo, const QString& nome, const QString& texto, const vk::Decimal& numero,
                int inteiro);

// The CTE_CAB row of a party from its customer (receivables database, active customers only).
// Answers empty when written, else the message naming the party (nothing written): a staged party
// without its data would be refused by the authority.
QString GravaCabCliente(TdtmNFE& nfe, TdtmReceber& receber, int idCte, int codigo, const QString& rotulo);

// The PDF a CT-e list or MDF-e list may open: a ".pdf" file that lies inside one of the folders
// given (the emitter's PDF folder, its communication folder), after symbolic links are followed.
bool pdfDentroDasPastas(const QString& arquivo, const QStringList& pastas);

// The fiscal number of a CT-e (model 57, numbers of type "CTE") or an MDF-e (58, "MDFE"): the one
// it has, or, at its first print, a new one (a number given back earlier first) stored on it at
// once with CTE_IMP "F". A number drawn for a store that failed is given back.
struct NumeroCte : vk::Gravacao {
    using vk::Gravacao::Gravacao;
    NumeroCte(const vk::Gravacao& g) : vk::Gravacao(g) {}
    int numero = 0;
    bool novo = false;
};
NumeroCte NumeraCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo, int modelo = 57);

// A CT-e staged: its staging id and what the document record carries.
struct CteEncenado : vk::Gravacao {
    using vk::Gravacao::Gravacao;
    CteEncenado(const vk::Gravacao& g) : vk::Gravacao(g) {}
    int id = 0;
    int numero = 0, serie = 0, modelo = 57;
    QString cnpj; // the company's digits, empty without per-company control
    QDate dataEmi;
    vk::Decimal total;
};

// Stages a numbered CT-e (`codigo`, main database) for the CNPJ of its company (digits, or empty)
// in one operation on the fiscal database.
CteEncenado EncenaCte(const Contexto& ctx, int codigo, const QString& cnpj);

// The document record's one row for the emitter window: staging id, number, series, model, date,
// total and the emitter's CNPJ.
void RegistraCte(vk::nfe::RegistroDocumento& registro, const CteEncenado& c);

// After a confirmed emission: CTE_IMP "T" and the access key on the CT-e.
vk::Gravacao MarcaCteEmitido(const Contexto& ctx, int codigo, const QString& chave);

} // namespace vk::cte
