/*
 * Opens the period's manually keyed entries and adds their participants to the in-memory
 * participant table. The caller supplies a LancamentosDoPeriodo, whose four queries
 * Armazena_0150_Participante fills and leaves open for further reading. The depreciation query is
 * opened on every call; the three document queries and the participants come only when manual
 * entries are asked for. Each document leads to its participant through CNPJ_PART, and name and
 * address come from EFDPC_PART_EXTRA.
 */
#include "Participantes0150.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/MemTable.h>
#include <taxfiles/sped/rules/dtmSped.h>

namespace vk::efd {

// The four queries use the database and the ibtNFE object of sped.nfe(), the latter by pointer, so
// sped must outlive this object.
LancamentosDoPeriodo::LancamentosDoPeriodo(TdtmSped& sped)
    : tblF120(sped.nfe().dtbNFE, &sped.nfe().ibtNFE),
      tblB_D100(sped.nfe().dtbNFE, &sped.nfe().ibtNFE),
      tblB_D500(sped.nfe().dtbNFE, &sped.nfe().ibtNFE),
      tblB_C500(sped.nfe().dtbNFE, &sped.nfe().ibtNFE)
{
}

namespace {

// A query of the program's own text with the period's condition on line 3; the dates bound.
void abre(vk::db::Query& q, const QString& tabela, const QString& base, const QString& condicao, const QString& ordem,
          const QVariantMap& params)
{
    // Closed first, because the same query object gets a new text and new dates on each call. The
    // condition starts with "and", so the base text must always bring a "where", which is why even
    // the tables without a real filter pass one.
    q.Close();
    q.setSql(QStringList{QStringLiteral("Select * from ") + tabela, base, QString(), condicao, QString(), ordem}.join(QLatin1Char('\n')));
    q.setParams(params);
    q.Open();
}

} // namespace

void Armazena_0150_Participante(TdtmSped& sped, LancamentosDoPeriodo& q, vk::db::MemTable& tblB_0150, const QDate& inicio,
                                const QDate& fim, bool manuais, const BuscaCidadeIbge& cidadeIbge)
{
    sped.nfe().dtmConectBanco(true);
    // Depreciation is stored by month, so only the month and year of the start date select it; the
    // end date plays no part here.
    abre(q.tblF120, QStringLiteral("EFDPC_F120"), QStringLiteral("where MES_REF > 0"),
         QStringLiteral(" and mes_ref=:mes and ano_ref=:ano"), QStringLiteral("order by MES_REF, Ano_REF"),
         {{QStringLiteral("mes"), inicio.month()}, {QStringLiteral("ano"), inicio.year()}});
    // The other three queries are left exactly as they were, and no participant is added.
    if (!manuais) return;
    const QVariantMap periodo{{QStringLiteral("ini"), inicio}, {QStringLiteral("fim"), fim}};
    // Both ends of the period are included, and the entry date decides, not the document date.
    // Utility bills have theirs in dt_e_s.
    abre(q.tblB_D100, QStringLiteral("EFDPC_D100"), QStringLiteral("where tipo_doc = 'FRETE'"),
         QStringLiteral(" and dt_a_p>=:ini and dt_a_p<=:fim"), QStringLiteral("order by DT_A_P"), periodo);
    abre(q.tblB_D500, QStringLiteral("EFDPC_D500"), QStringLiteral("where cod_doc>0"),
         QStringLiteral(" and dt_a_p>=:ini and dt_a_p<=:fim"), QStringLiteral("order by DT_A_P"), periodo);
    abre(q.tblB_C500, QStringLiteral("EFDPC_C500"), QStringLiteral("where cod_doc>0"),
         QStringLiteral(" and dt_e_s>=:ini and dt_e_s<=:fim"), QStringLiteral("order by DT_E_S"), periodo);
    tblB_0150.setIndexFieldNames(QStringLiteral("cod_part"));
    vk::db::Query extra(sped.nfe().dtbNFE, &sped.nfe().ibtNFE);
    extra.setSql(QStringLiteral("SELECT * FROM EFDPC_PART_EXTRA WHERE CNPJ_PART = :doc"));
    for (vk::db::Query* docs : {&q.tblB_D100, &q.tblB_D500, &q.tblB_C500}) {
        // Each query is left at its end after this walk, so a caller that reads it again must go
        // back to the first row.
        for (docs->First(); !docs->Eof(); docs->Next()) {
            const QString cnpjPart = docs->FieldByName(QStringLiteral("CNPJ_PART")).AsString();
            // A participant already in the table, from the caller or from an earlier document, is
            // kept as it is: one supplier with freight and telephone bills gets one row.
            if (tblB_0150.Locate(QStringLiteral("cod_part"), {cnpjPart})) continue;
            extra.Close();
            extra.setParams({{QStringLiteral("doc"), cnpjPart}});
            extra.Open();
            // Without an extra row the participant is still added, with its number and with empty
            // name and address, so the document keeps a participant to refer to.
            const bool ha = !extra.Eof();
            const auto campo = [&](const char* nome) { return ha ? extra.FieldByName(QLatin1String(nome)).AsString() : QString(); };
            const QString digitos = SoNumeros(cnpjPart);
            tblB_0150.Append();
            tblB_0150.FieldByName(QStringLiteral("origem")).setValue(QString());
            tblB_0150.FieldByName(QStringLiteral("cod_part")).setValue(digitos);
            // The length tells the two numbers apart: the 11 digits of a CPF stay below 12, the 14
            // of a CNPJ do not.
            tblB_0150.FieldByName(cnpjPart.size() < 12 ? QStringLiteral("cpf") : QStringLiteral("cnpj")).setValue(digitos);
            tblB_0150.FieldByName(QStringLiteral("cod_pais")).setValue(1058);
            tblB_0150.FieldByName(QStringLiteral("ie")).setValue(campo("IE"));
            tblB_0150.FieldByName(QStringLiteral("nome")).setValue(campo("NOME"));
            // The municipality code falls back to "0" both without a lookup function and when the
            // lookup answers nothing, so the field is never left empty.
            const QString ibge = cidadeIbge ? cidadeIbge(campo("CIDADE"), campo("UF"), SoNumeros(campo("CEP"))) : QStringLiteral("0");
            tblB_0150.FieldByName(QStringLiteral("cod_mun_ibge")).setValue(ibge.isEmpty() ? QStringLiteral("0") : ibge);
            tblB_0150.FieldByName(QStringLiteral("endereco")).setValue(campo("ENDERECO"));
            tblB_0150.FieldByName(QStringLiteral("complem")).setValue(QString());
            tblB_0150.FieldByName(QStringLiteral("bairro")).setValue(campo("BAIRRO"));
            tblB_0150.FieldByName(QStringLiteral("uf")).setValue(campo("UF"));
            tblB_0150.Post();
        }
    }
    extra.Close();
}

} // namespace vk::efd
