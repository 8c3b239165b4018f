#include "GravacoesFrente.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>

namespace vk::frente {

void GravaItemPacote(vk::db::Database& db, const ItemPacoteGravar& i)
{
    vk::db::Query(db,
                  QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER, APE_MER, GRADE, ID_GRADE, COD_CLI, COD_VEN, "
                                 "INTEGRADOR, VLR_DESC, VLR_UNI, SUB_TOT, QTD_VEN, DATA_PCTE, COPLEMENTO, ALIQUOTA, NRO_TAB) VALUES "
                                 "(:p, 0, :item, :mer, :ape, :grade, :idg, :cli, :ven, 0, 0, :uni, :sub, :qtd, :data, :comp, :aliq, :tab)"),
                  {{QStringLiteral("p"), i.pacote},
                   {QStringLiteral("item"), i.item},
                   {QStringLiteral("mer"), i.produto},
                   {QStringLiteral("ape"), i.apelido},
                   {QStringLiteral("grade"), i.grade},
                   {QStringLiteral("idg"), i.idGrade},
                   {QStringLiteral("cli"), i.cliente},
                   {QStringLiteral("ven"), i.vendedor},
                   {QStringLiteral("uni"), i.unitario},
                   {QStringLiteral("sub"), i.subtotal},
                   {QStringLiteral("qtd"), i.quantidade},
                   {QStringLiteral("data"), i.data},
                   {QStringLiteral("comp"), i.complemento},
                   {QStringLiteral("aliq"), i.aliquota},
                   {QStringLiteral("tab"), i.tabela}})
        .ExecSQL();
}

void GravaCabecalhoPacote(vk::db::Database& db, const PacoteGravar& p)
{
    vk::db::Query(db,
                  QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, DATA_PCTE, COD_PLA, INTEGRADOR, VLR_ACR, VLR_DES, VLR_PAG, VLR_TRO, "
                                 "COD_FORMA, NRO_COMANDA, COD_EMP, COD_CLI, COD_VEN, VLR_PRO, SUB_TOT, COD_OPERACAO, FORMA_PAG, NOM_CLI, END_CLI, "
                                 "LINHA_OBS3, TRANSP, CPF_CLI, CONDICIONAL, SELECT_PLA, NOTA_PED_IMP, OPERADOR, NRO_TAB) VALUES "
                                 "(:p, 0, :data, 0, 0, 0, 0, 0, 0, 0, 0, :emp, :cli, :ven, :tot, :tot, 1, 'Pacote', :nom, :end1, :end2, :fone, "
                                 ":cpf, 'F', 'F', 'F', :oper, :tab)"),
                  {{QStringLiteral("p"), p.pacote},
                   {QStringLiteral("data"), p.data},
                   {QStringLiteral("emp"), p.empresa},
                   {QStringLiteral("cli"), p.cliente},
                   {QStringLiteral("ven"), p.vendedor},
                   {QStringLiteral("tot"), p.total},
                   {QStringLiteral("nom"), p.nome},
                   {QStringLiteral("end1"), p.endereco},
                   {QStringLiteral("end2"), p.cidade},
                   {QStringLiteral("fone"), p.fone},
                   {QStringLiteral("cpf"), p.cpf},
                   {QStringLiteral("oper"), p.operador},
                   {QStringLiteral("tab"), p.tabela}})
        .ExecSQL();
}

void GravaTermosParcelas(RecordApi& api, const QString& chave, int vezes, int periodo, const vk::Decimal& taxa)
{
    api.UPDATEFILE(QStringLiteral("CONFIG"), QStringLiteral("NRO_PARCELAS = :n, PERIODO_MEDIO = :p, TAXA_JD = :t"), QStringLiteral("NRO_HD = :k"),
                   {{QStringLiteral("n"), vezes}, {QStringLiteral("p"), periodo}, {QStringLiteral("t"), taxa}, {QStringLiteral("k"), chave}});
}

} // namespace vk::frente
