#include "BlocosSeccionados.h"

#include <taxfiles/writers/rules/AuxiliaresEfd.h>

#include <base/frmfuncvkq.h>
#include <fiscal/nfe/ValoresTexto.h>
#include <platform/db/MemTable.h>

namespace vk::efd {

namespace {

// A cleaned name or address: a "|" in it would split the line's fields, so it goes as the
// frame's cutter turns it ("/"), whatever its length.
QString limpo(const QString& texto)
{
    const QString t = vk::nfe::ChrEsp(texto);
    return vk::sped::EscritorEfd::cp(t, int(t.size()));
}

} // namespace

QString BuscaProduto(vk::db::MemTable& tblB_0200, TdtmNFE& nfe, const QString& codItem, const PerguntaUnidade& pergunta,
                     const QString& separador)
{
    if (!tblB_0200.Locate(QStringLiteral("cod_Item"), {codItem})) return QString();
    const auto campo = [&](const char* nome) { return tblB_0200.FieldByName(QLatin1String(nome)).AsString().trimmed(); };
    const QString barras = campo("cod_bar");
    const int tipo = tblB_0200.FieldByName(QStringLiteral("tipo_item")).AsInteger();
    const QString ncm = campo("cod_ncm");
    const QString unidade = campo("unid_inv");
    return Sp(QStringLiteral("__COD_ORIG"), campo("cod_Item"), separador, 0)
           + Sp(QStringLiteral("DESCR_ITEM"), limpo(campo("desc_item")), separador, 0)
           + Sp(QStringLiteral("COD_BARRA"), barras.size() >= 12 && barras.size() <= 14 ? barras : QString(), separador, 0)
           + Sp(QStringLiteral("UNID_INV"), unidade, separador, 6)
           + Sp(QStringLiteral("__DESCR_UNID"), NomeDaUnidade(nfe, unidade, pergunta), separador, 0)
           + Sp(QStringLiteral("TIPO_ITEM"), tipo < 0 ? QStringLiteral("00") : PreencheZeros(tipo, 2), separador, 2)
           + Sp(QStringLiteral("COD_NCM"), ncm.size() > 2 ? PreencheZeros(ncm.toInt(), 8) : QString(), separador, 8)
           + Sp(QStringLiteral("ALIQ_ICMS"), FtDc(campo("aliq_icms"), QStringLiteral("00")), QString(), 0);
}

QString Busca_Cli_For(vk::db::MemTable& tblB_0150, const QString& codPart, const QString& modo, const QString& codMod,
                      const QString& ufEmpresa, const QString& separador)
{
    if (modo == QLatin1String("SO_UF")) return Busca_Cli_For_UF(tblB_0150, codPart);
    if (!tblB_0150.Locate(QStringLiteral("cod_part"), {codPart})) {
        if (codMod != QLatin1String("65")) return QString();
        // A consumer sale with no participant.
        return Sp(QStringLiteral("__COD_ORIG"), QStringLiteral("0"), separador, 0)
               + Sp(QStringLiteral("NOME"), QStringLiteral("Consumidor Final"), separador, 0)
               + Sp(QStringLiteral("COD_PAIS"), QStringLiteral("1058"), separador, 0)
               + Sp(QStringLiteral("ENDERECO"), QStringLiteral("Consumidor Final"), separador, 0)
               + Sp(QStringLiteral("__UF"), ufEmpresa, QString(), 2);
    }
    const auto campo = [&](const char* nome) { return tblB_0150.FieldByName(QLatin1String(nome)).AsString().trimmed(); };
    const QString cauda = modo == QLatin1String("UF")
                              ? Sp(QStringLiteral("BAIRRO"), campo("bairro"), separador, 60) + Sp(QStringLiteral("__UF"), campo("uf"), QString(), 2)
                              : Sp(QStringLiteral("BAIRRO"), campo("bairro"), QString(), 60);
    const QString inicio = Sp(QStringLiteral("__COD_ORIG"), campo("cod_part"), separador, 60)
                           + Sp(QStringLiteral("NOME"), limpo(campo("nome")), separador, 0)
                           + Sp(QStringLiteral("COD_PAIS"), campo("cod_pais"), separador, 5);
    const QString endereco = Sp(QStringLiteral("ENDERECO"), limpo(campo("endereco")), separador, 60)
                             + Sp(QStringLiteral("COMPL"), limpo(campo("complem")), separador, 60);
    if (tblB_0150.FieldByName(QStringLiteral("cod_pais")).AsInteger() == 1058)
        return inicio + Sp(QStringLiteral("CNPJ"), campo("cnpj"), separador, 14) + Sp(QStringLiteral("CPF"), campo("cpf"), separador, 11)
               + Sp(QStringLiteral("IE"), SoNumeros(campo("ie")), separador, 14)
               + Sp(QStringLiteral("COD_MUN"), campo("cod_mun_ibge"), separador, 0) + endereco + cauda;
    return inicio + Sp(QStringLiteral("COD_MUN"), QStringLiteral("9999999"), separador, 0) + endereco + cauda;
}

} // namespace vk::efd
