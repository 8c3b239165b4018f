/*
 * Writes the registers of block 0 from the run's parameters and in-memory sets, in one form for
 * EFD-Contribuições and another for EFD ICMS/IPI. Values are cut or reduced to digits here and
 * handed to linha0, which writes them under the block's counter. The 0000 writers zero that
 * counter, so they come before the rest. Line0110 shortens the regime codes in the shared
 * parameters for later writers, and Line0140 calls the registers that belong under an
 * establishment. Many loops move the cursor of a shared set, so positions are bookmarked wherever
 * a nested call could disturb an outer walk.
 */
#include "Bloco0Efd.h"

#include "AcumuladoresEfd.h"
#include "AuxiliaresEfd.h"
#include "LinhaEfd.h"

#include <taxfiles/sped/rules/dtmSped.h>

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

namespace vk::efd {

namespace {

const QString kBloco0 = QStringLiteral("0");

QString campo(vk::db::MemTable& t, const char* nome)
{
    return t.FieldByName(QLatin1String(nome)).AsString();
}

// The field's digits, cut.
QString digitos(const QString& texto, int tamanho)
{
    // Marks are removed before the cut so they do not use up the width: "01310-100" cut to 8 keeps
    // all its digits.
    return EscritorEfd::cp(SoNumeros(texto), tamanho);
}

void linha0(EscritorEfd& e, const char* registro, const QStringList& campos)
{
    EscreveRegistro(e, kBloco0, QLatin1String(registro), campos);
}

QString versaoTexto(int versao)
{
    return PreencheZeros(versao, 3);
}

// Only "T" counts as set; an empty field or any other text counts as not set.
bool marcado(vk::db::MemTable& t, const char* nome)
{
    return campo(t, nome).trimmed() == QLatin1String("T");
}

// A code of another set's column holds the item (compared as text, trimmed).
bool temItem(vk::db::MemTable& t, const char* coluna, const QString& codigo)
{
    // A set that was not opened for this run simply holds no item. `codigo` must come already
    // trimmed, because only the column's text is trimmed here.
    if (!t.Active() || t.IsEmpty()) return false;
    const vk::db::MemTable::Bookmark onde = t.bookmark();
    bool achou = false;
    for (t.First(); !t.Eof() && !achou; t.Next()) achou = campo(t, coluna).trimmed() == codigo;
    // The search moves the cursor, and one step past the match too, so the caller's row is
    // restored.
    if (onde) t.gotoBookmark(onde);
    return achou;
}

} // namespace

// Runs the query on the database and transaction of the NFE module and hands over the open cursor,
// one row per call in cod_item order. The callback should read the row and not move or close the
// query.
void percorreItensConsolidados(EscritorEfd& e, const std::function<void(vk::db::Query&)>& porItem)
{
    TdtmNFE& nfe = e.sped().nfe();
    vk::db::Query q(nfe.dtbNFE, QStringLiteral("select * from EFDPC491495 order by cod_item"), {}, &nfe.ibtNFE);
    for (q.Open(); !q.Eof(); q.Next()) porItem(q);
    q.Close();
}

void Line0000(EscritorEfd& e, int versao)
{
    const ParametrosEscrita& p = e.parametros;
    // Register 0000 opens the block's count, so zeroing comes before the line and not after it.
    e.contador(kBloco0) = 0;
    // The empty texts hold the place of fields that are not filled. Removing one would shift the
    // fields after it.
    EscreveRegistro(e, kBloco0, QStringLiteral("0000"),
                    {versaoTexto(versao), EscritorEfd::cp(p.IndRetificadora, 1), QString(), EscritorEfd::cp(p.NroRecibo, 41),
                     dataSped(p.DataInicial), dataSped(p.DataFinal), EscritorEfd::cp(p.NomeEmpresa, 100), cnpjSped(p.CnpjEmpresa),
                     EscritorEfd::cp(p.UfEmpresa, 2), EscritorEfd::cp(p.CodMunEmpresa, 7), QString(), EscritorEfd::cp(p.Ind_Nat_PJ, 2),
                     EscritorEfd::cp(p.Ind_ativ, 1)});
}

// Changes the shared parameters and not just the line: writers that run later see the activity as
// "0..." or "1" and the profile as "A" or "B". An empty activity becomes "1".
void Line0000Fc(EscritorEfd& e, int versao)
{
    ParametrosEscrita& p = e.parametros;
    e.contador(kBloco0) = 0;
    // EFD ICMS/IPI knows two activities: industrial ("0") and every other ("1").
    if (!p.Ind_ativ.startsWith(QLatin1Char('0'))) p.Ind_ativ = QStringLiteral("1");
    // The profile as the settings window keeps it: "A" when chosen, otherwise "B" (a field the
    // layout requires, also before the settings were first saved).
    p.Perfil = p.Perfil.trimmed().toUpper() == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("B");
    EscreveRegistro(e, kBloco0, QStringLiteral("0000"),
                    {versaoTexto(versao), QStringLiteral("0"), dataSped(p.DataInicial), dataSped(p.DataFinal),
                     EscritorEfd::cp(p.NomeEmpresa, 100), cnpjSped(p.CnpjEmpresa), QString(), EscritorEfd::cp(p.UfEmpresa, 2),
                     digitos(p.IeEmpresa, 14), EscritorEfd::cp(p.CodMunEmpresa, 7), QString(), QString(), p.Perfil,
                     EscritorEfd::cp(p.Ind_ativ, 1)});
}

// Writes one 0005 per row of tblB_0140 and leaves that set at its end.
void Line0005Fc(EscritorEfd& e)
{
    vk::db::MemTable& t = e.registros.tblB_0140;
    for (t.First(); !t.Eof(); t.Next())
        linha0(e, "0005",
               {EscritorEfd::cp(campo(t, "fantasia"), 60), digitos(campo(t, "cep"), 8), EscritorEfd::cp(campo(t, "end"), 60),
                EscritorEfd::cp(campo(t, "num"), 10), QString(), EscritorEfd::cp(campo(t, "bairro"), 60),
                digitos(campo(t, "fone"), 11), digitos(campo(t, "fax"), 11), campo(t, "email").trimmed()});
}

void Line0100(EscritorEfd& e)
{
    vk::db::MemTable& t = e.registros.tblB_0100;
    if (t.IsEmpty()) return;
    QString cnpj = SoNumeros(campo(t, "cnpj_ctb"));
    // The mask alone or a number of zeros is no CNPJ.
    if (cnpj.left(6) == QLatin1String("000000") || cnpj.isEmpty()) cnpj.clear();
    linha0(e, "0100",
           {EscritorEfd::cp(campo(t, "nome_ctb"), 100), digitos(campo(t, "cpf_ctb"), 11), EscritorEfd::cp(campo(t, "crc_ctb"), 15), cnpj,
            digitos(campo(t, "cep_ctb"), 8), EscritorEfd::cp(campo(t, "end_ctb"), 60), campo(t, "nro_ctb").trimmed(),
            EscritorEfd::cp(campo(t, "compl_ctb"), 60), EscritorEfd::cp(campo(t, "bairro_ctb"), 60), digitos(campo(t, "fone_ctb"), 10),
            digitos(campo(t, "fax_ctb"), 10), campo(t, "email_ctb").trimmed(), EscritorEfd::cp(campo(t, "cod_ibge_ctb"), 7)});
}

// Shortens the four settings in place, so "2 - ..." stays "2" for the rest of the run.
void Line0110(EscritorEfd& e)
{
    ParametrosEscrita& p = e.parametros;
    // The settings hold the list's whole text ("2 - ..."); the writers after this one read the code.
    for (QString* v : {&p.cod_inc_trib, &p.ind_aprop_cred, &p.cod_tipo_contr, &p.cod_Ind_c_Escr}) *v = v->trimmed().left(1);
    // Regime 2 leaves the credit appropriation empty and fills the bookkeeping criterion; the
    // other regimes do the reverse. Both forms keep four fields.
    if (p.cod_inc_trib == QLatin1String("2"))
        linha0(e, "0110", {p.cod_inc_trib, QString(), p.cod_tipo_contr, p.cod_Ind_c_Escr});
    else
        linha0(e, "0110", {p.cod_inc_trib, p.ind_aprop_cred, p.cod_tipo_contr, QString()});
}

// Adds up three sources: service items by their PIS base, goods items by their item value, and the
// consolidated items read from the database. Service items pass no CFOP, so they cannot count as
// exports. The cursors of tblB_A170 and tblB_C170 are left at the end.
Receita0111 receitaDoPeriodo(EscritorEfd& e)
{
    Receita0111 r;
    const auto dec = [](vk::db::MemTable& t, const char* n) { return t.FieldByName(QLatin1String(n)).AsDecimal(); };
    vk::db::MemTable& a170 = e.registros.tblB_A170;
    for (a170.First(); !a170.Eof(); a170.Next())
        SomaRegistro_0111(r, campo(a170, "cst_pis"), dec(a170, "aliq_pis"), dec(a170, "aliq_cofins"), dec(a170, "vl_bc_pis"));
    vk::db::MemTable& c170 = e.registros.tblB_C170;
    for (c170.First(); !c170.Eof(); c170.Next())
        SomaRegistro_0111(r, campo(c170, "cst_pis"), dec(c170, "aliq_pis"), dec(c170, "aliq_cofins"), dec(c170, "vl_item"), campo(c170, "cfop"));
    percorreItensConsolidados(e, [&r](vk::db::Query& q) {
        SomaRegistro_0111(r, q.FieldByName(QStringLiteral("CST_PC")).AsString(), q.FieldByName(QStringLiteral("ALIQ_PIS")).AsDecimal(),
                          q.FieldByName(QStringLiteral("ALIQ_COFINS")).AsDecimal(), q.FieldByName(QStringLiteral("VL_ITEM")).AsDecimal(),
                          q.FieldByName(QStringLiteral("CFOP")).AsString());
    });
    return r;
}

void Line0111(EscritorEfd& e)
{
    // Cuts the setting itself, so the test holds whether or not Line0110 has already shortened it.
    // Any method other than "2" writes no 0111 and spares the walk over the items.
    if (e.parametros.ind_aprop_cred.trimmed().left(1) != QLatin1String("2")) return;
    const Receita0111 r = receitaDoPeriodo(e);
    linha0(e, "0111", {vlr_sped(r.tributadaNaoCumulativa), vlr_sped(r.naoTributadaNaoCumulativa), vlr_sped(r.exportacao),
                       vlr_sped(r.cumulativa), vlr_sped(r.total())});
}

// Each establishment's line is followed by its dependent registers in the order of the calls
// below, which is the order they take in the file. Units, items and natures are asked for
// unfiltered here.
void Line0140(EscritorEfd& e, const PerguntaUnidade& pergunta)
{
    vk::db::MemTable& t = e.registros.tblB_0140;
    for (t.First(); !t.Eof(); t.Next()) {
        // The registers called below may move shared sets, so the establishment's row is kept and
        // restored before the loop steps on.
        const vk::db::MemTable::Bookmark onde = t.bookmark();
        linha0(e, "0140",
               {EscritorEfd::cp(campo(t, "cod_est"), 60), EscritorEfd::cp(campo(t, "nome"), 100), cnpjSped(campo(t, "cnpj")),
                EscritorEfd::cp(campo(t, "uf"), 2), digitos(campo(t, "ie"), 14), EscritorEfd::cp(campo(t, "cod_mun_ibge"), 7), QString(),
                QString()});
        Line0145(e);
        Line0150(e);
        Line0190(e, false, pergunta);
        // Without the CEST the item line has 11 fields; asking for it adds a twelfth.
        Line0200(e, false, false);
        Line0206_208(e);
        Line0400(e, false);
        Line0450(e);
        Line0500_pc(e);
        if (onde) t.gotoBookmark(onde);
    }
}

void Line0145(EscritorEfd& e)
{
    // Written only when the run's state asks for it, with fixed values.
    if (!e.estado.gera0145) return;
    linha0(e, "0145", {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString()});
}

void Line0150(EscritorEfd& e)
{
    vk::db::MemTable& t = e.registros.tblB_0150;
    // The index brings rows with the same code together, so comparing with the previous code is
    // enough to write each participant once, from its first row.
    t.setIndexFieldNames(QStringLiteral("cod_part"));
    QString anterior;
    bool primeiro = true;
    for (t.First(); !t.Eof(); t.Next()) {
        const QString codigo = campo(t, "cod_part");
        // The flag is needed because `anterior` starts empty: without it a first row with an empty
        // code would be taken for a repetition.
        if (!primeiro && codigo == anterior) continue;
        primeiro = false;
        anterior = codigo;
        const int pais = int(t.FieldByName(QStringLiteral("cod_pais")).AsInteger());
        const QString inicio[] = {EscritorEfd::cp(codigo, 60), EscritorEfd::cp(campo(t, "nome"), 100), PreencheZeros(pais, 5)};
        // 1058 is the code of Brazil and is written as "01058". Only this branch writes CNPJ, CPF,
        // state registration and the real city code.
        if (pais == 1058) {
            linha0(e, "0150",
                   {inicio[0], inicio[1], inicio[2], cnpjSped(campo(t, "cnpj")), digitos(campo(t, "cpf"), 11), digitos(campo(t, "ie"), 14),
                    EscritorEfd::cp(campo(t, "cod_mun_ibge"), 7), QString(), EscritorEfd::cp(campo(t, "endereco"), 60), QString(),
                    EscritorEfd::cp(campo(t, "complem"), 60), EscritorEfd::cp(campo(t, "bairro"), 60)});
        } else {
            // A foreign participant: no Brazilian numbers; the city and country go in the address.
            const QString endereco = campo(t, "endereco").trimmed() + QStringLiteral(" / ") + campo(t, "nome_cid_ext").trimmed()
                                     + QStringLiteral(" / ") + campo(t, "nome_pais_ext").trimmed();
            // The joined address is cut to 60 characters as a whole, so a long street pushes out
            // the country first and then the city.
            linha0(e, "0150",
                   {inicio[0], inicio[1], inicio[2], QString(), QString(), QString(), QStringLiteral("9999999"), QString(),
                    EscritorEfd::cp(endereco, 60), QString(), EscritorEfd::cp(campo(t, "complem"), 60),
                    EscritorEfd::cp(campo(t, "bairro"), 60)});
        }
    }
}

// Judges the current row of tblB_0200, so the caller must have its cursor on the item. The two
// flags are tested first because the searches that follow may walk whole sets; those searches
// restore the cursors they move.
bool itemNoArquivoFiltrado(EscritorEfd& e)
{
    RegistrosSped& r = e.registros;
    vk::db::MemTable& t = r.tblB_0200;
    if (marcado(t, "vd_CF") || marcado(t, "cm_NFE_T")) return true;
    const QString codigo = campo(t, "cod_Item").trimmed();
    return temItem(r.tblInventario, "cod_item", codigo) || temItem(r.tblBlocoK, "cod_item", codigo)
           || temItem(r.tblInventarioIcmST, "cod_item", codigo);
}

void Line0190(EscritorEfd& e, bool filtrado, const PerguntaUnidade& pergunta)
{
    RegistrosSped& r = e.registros;
    vk::db::MemTable& t = r.tblB_0190;
    TdtmNFE& nfe = e.sped().nfe();
    // A unit is listed only when a line of the file uses it: an item the filtered 0200 writes
    // (moved in the period or held in an inventory) or a coupon item.
    const auto usada = [&](const QString& unidade) {
        vk::db::MemTable& itens = r.tblB_0200;
        // Line0200 or another walk may be standing on this set, so its row is put back after the
        // search.
        const vk::db::MemTable::Bookmark onde = itens.bookmark();
        bool achou = false;
        // The unit is compared first, which keeps the costlier item test for items that use it.
        for (itens.First(); !itens.Eof() && !achou; itens.Next())
            achou = campo(itens, "unid_inv").trimmed() == unidade && itemNoArquivoFiltrado(e);
        if (onde) itens.gotoBookmark(onde);
        return achou || temItem(r.tbl_Ecf_Itens_CF, "unid", unidade);
    };
    for (t.First(); !t.Eof(); t.Next()) {
        const QString unidade = campo(t, "unid").trimmed();
        // The unfiltered form lists each row of tblB_0190 without asking whether an item uses it.
        if (filtrado && !usada(unidade)) continue;
        const vk::db::MemTable::Bookmark onde = t.bookmark();
        const QString nome = NomeDaUnidade(nfe, unidade, pergunta);
        // Finding the name may move the set, so the row is restored before Next; otherwise units
        // could be skipped or written twice.
        if (onde) t.gotoBookmark(onde);
        linha0(e, "0190", {EscritorEfd::cp(unidade, 6), EscritorEfd::cp(nome, 30)});
    }
}

void Line0200(EscritorEfd& e, bool filtrado, bool comCest)
{
    RegistrosSped& r = e.registros;
    vk::db::MemTable& t = r.tblB_0200;
    const bool comBombas = r.tblBombas.Active() && !r.tblBombas.IsEmpty();
    for (t.First(); !t.Eof(); t.Next()) {
        // The same test decides which units Line0190 lists, so a filtered run must pass the same
        // flag to both, or an item could name a unit that has no 0190.
        if (filtrado && !itemNoArquivoFiltrado(e)) continue;
        const QString codigo = campo(t, "cod_Item");
        const qint64 tipo = t.FieldByName(QStringLiteral("tipo_item")).AsInteger();
        const QString ncmCampo = campo(t, "cod_ncm").trimmed();
        // "0101.21.00" becomes "01012100", and "1012100", its leading zero lost, is filled to the
        // same eight digits. Two characters or fewer are not taken as an NCM, and the two-digit
        // field cut from it then stays empty too.
        const QString ncm = ncmCampo.size() > 2 ? PreencheZeros(SoNumeros(ncmCampo).toLongLong(), 8) : QString();
        QStringList campos{EscritorEfd::cp(codigo, 60),
                           EscritorEfd::cp(campo(t, "desc_item"), 80),
                           EscritorEfd::cp(campo(t, "cod_bar"), 30),
                           QString(),
                           EscritorEfd::cp(campo(t, "unid_inv"), 6),
                           tipo < 0 ? QStringLiteral("99") : PreencheZeros(tipo, 2),
                           ncm,
                           QString(),
                           ncm.left(2),
                           QString(),
                           vlr_sped(t.FieldByName(QStringLiteral("aliq_icms")).AsDecimal())};
        if (comCest) {
            const qint64 cest = t.FieldByName(QStringLiteral("cod_cest")).AsInteger();
            // A CEST kept as the number 300100 is written "0300100"; zero or less leaves the field
            // empty but still present.
            campos << (cest < 1 ? QString() : PreencheZeros(cest, 7));
        }
        linha0(e, "0200", campos);
        // The fuel code belongs to the item just written, so its 0206 has to follow before the
        // next 0200. An item without a pump row gets none.
        if (comBombas) {
            const vk::db::MemTable::Bookmark onde = t.bookmark();
            const QString combustivel = BuscaCodigoCombustivel(r.tblBombas, codigo.trimmed());
            if (onde) t.gotoBookmark(onde);
            if (!combustivel.isEmpty()) linha0(e, "0206", {combustivel});
        }
    }
}

void Line0206_208(EscritorEfd& e)
{
    vk::db::MemTable& t = e.registros.tblB_0208;
    for (t.First(); !t.Eof(); t.Next())
        linha0(e, "0208", {EscritorEfd::cp(campo(t, "cod_tab"), 2), EscritorEfd::cp(campo(t, "cod_gru"), 2),
                           EscritorEfd::cp(campo(t, "marca"), 60)});
}

void Line0400(EscritorEfd& e, bool filtrado)
{
    vk::db::MemTable& t = e.registros.tblB_0400;
    for (t.First(); !t.Eof(); t.Next()) {
        // In a filtered run a nature is kept only when its cm_NFE_T mark is set.
        if (filtrado && !marcado(t, "cm_NFE_T")) continue;
        linha0(e, "0400", {EscritorEfd::cp(campo(t, "cod_nat_cfop"), 10), EscritorEfd::cp(campo(t, "desc"), 50)});
    }
}

void Line0450(EscritorEfd& e)
{
    vk::db::MemTable& t = e.registros.tblB_0450;
    for (t.First(); !t.Eof(); t.Next())
        linha0(e, "0450", {EscritorEfd::cp(campo(t, "cod_inf"), 6), EscritorEfd::cp(campo(t, "txt"), 200)});
}

void Line0500_pc(EscritorEfd& e)
{
    const ParametrosEscrita& p = e.parametros;
    // Whole or not at all (the critique names what a begun account lacks).
    if (!contaContribuicoesCompleta(p)) return;
    // The coded settings are cut to their leading code, two characters for the first and one for
    // the next two, and the date keeps its digits alone: "01/01/2020" gives "01012020".
    linha0(e, "0500", {SoNumeros(p.Ctb_DATA_PC), p.Ctb_NCC_Pc.trimmed().left(2), p.Ctb_TC_Pc.trimmed().left(1),
                       p.Ctb_NC_Pc.trimmed().left(1), p.Ctb_CC_Pc.trimmed(), p.Ctb_NmC_Pc.trimmed(), QString(), QString()});
}

} // namespace vk::efd
