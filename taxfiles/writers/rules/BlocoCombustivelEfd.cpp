/*
 * Turns the staged fuel sets into block 1 lines by walking them as parents and children. The days
 * drive one loop, with their tanks and those tanks' nozzles nested inside it, and the pumps with
 * their seals follow in a second loop. The sets have no link of their own: filhos finds the child
 * rows by comparing key columns, and each parent's position is bookmarked and restored around that
 * search. Each line goes through linha, which keeps the block's line count in step with the file.
 * The public entry point only wraps this walk to give failures the user's text.
 */
#include "BlocoCombustivelEfd.h"

#include "AuxiliaresEfd.h"

#include <platform/db/MemTable.h>

#include <QDate>

using vk::Decimal;
using vk::db::MemTable;

namespace vk::efd {

namespace {

QString volume(const Decimal& v) { return casasSped(v, 3); }
QString data(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }

// Writes one pipe-delimited line and counts it twice: ContaBloco is called for the register, and
// the block total is raised here. A line written past this helper would be missing from the block
// total.
void linha(vk::sped::EscritorEfd& w, const QString& registro, const QStringList& campos)
{
    w.EscreveLinha(w.ContaBloco(registro) + QLatin1Char('|') + campos.join(QLatin1Char('|')) + QLatin1Char('|'));
    // The counter is fixed because the registers passed here, 1300 to 1370, all belong to block 1.
    ++w.contador(QStringLiteral("1"));
}

Decimal num(const MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsDecimal(); }
QString txt(const MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsString(); }

// The rows of `t` (in its current order) whose link columns hold the values.
template <typename F>
void filhos(MemTable& t, const QStringList& colunas, const QVariantList& valores, F&& faz)
{
    // The matches are collected before faz runs, so a callback may move `t` without upsetting the
    // search. The set is scanned in full for each parent row.
    std::vector<MemTable::Bookmark> achados;
    for (t.First(); !t.Eof(); t.Next()) {
        bool igual = true;
        // Keys are compared as text, so a value must be given as AsString returns it. `valores`
        // needs one entry for each column.
        for (int i = 0; i < colunas.size() && igual; ++i)
            igual = t.FieldByName(colunas[i]).AsString() == valores[i].toString();
        if (igual) achados.push_back(t.bookmark());
    }
    // Leaves `t` wherever the last match or the callback put it; a caller that needs a position
    // has to restore it.
    for (const auto b : achados) {
        t.gotoBookmark(b);
        faz();
    }
}

void escreve(vk::sped::EscritorEfd& w)
{
    RegistrosSped& r = w.registros;
    MemTable &bombas = r.tblBombas, &lacres = r.tblBombas_lacre, &dias = r.tblMov_comb, &tanques = r.tblMov_comb_tq,
             &bicos = r.tblMov_Cob_vol_v;
    // Pumps decide whether anything is written: staged days without a pump produce no line.
    if (bombas.IsEmpty()) return;
    // These orders set the sequence of the lines, since filhos visits its matches in the set's
    // current order. The matching itself does not depend on them.
    bombas.setIndexFieldNames(QStringLiteral("cod_bomba"));
    lacres.setIndexFieldNames(QStringLiteral("cod_bomba"));
    dias.setIndexFieldNames(QStringLiteral("cod_pro_lmc"));
    tanques.setIndexFieldNames(QStringLiteral("cod_pro_lmc;dt_fecha_int"));
    bicos.setIndexFieldNames(QStringLiteral("cod_pro_lmc;dt_fecha_int;num_tq"));
    for (dias.First(); !dias.Eof(); dias.Next()) {
        w.Porcento(QLatin1Char('C'));
        Decimal perda = num(dias, "vol_perda"), sobra = num(dias, "vol_sobra");
        // A day's loss and gain both above zero are netted into one of them.
        if (perda > Decimal() && sobra > Decimal()) {
            // A loss of 5 and a gain of 8 become a loss of 0 and a gain of 3; equal amounts leave
            // both at zero.
            if (sobra >= perda) {
                sobra = sobra - perda;
                perda = Decimal();
            } else {
                perda = perda - sobra;
                sobra = Decimal();
            }
        }
        // Opening stock plus entries: 1000 and 500 give 1500 available, and sales of 600 leave a
        // book closing of 900. The measured closing is a separate staged field, fecha_fisico.
        const Decimal disp = num(dias, "est_abe") + num(dias, "vol_entrada");
        linha(w, QStringLiteral("1300"),
              {txt(dias, "cod_item"), data(dias.FieldByName(QStringLiteral("dt_fech")).AsDate()), volume(num(dias, "est_abe")),
               volume(num(dias, "vol_entrada")), volume(disp), volume(num(dias, "vol_venda")),
               volume(disp - num(dias, "vol_venda")), volume(perda), volume(sobra), volume(num(dias, "fecha_fisico"))});
        // The keys are taken once from the day and reused for its tanks and nozzles. The day key
        // is dt_fecha_int, while the date printed in 1300 comes from dt_fech.
        const QString produto = txt(dias, "cod_pro_lmc"), dia = txt(dias, "dt_fecha_int");
        const auto diaAtual = dias.bookmark();
        filhos(tanques, {QStringLiteral("cod_pro_lmc"), QStringLiteral("dt_fecha_int")}, {produto, dia}, [&] {
            w.Porcento(QLatin1Char('C'));
            const Decimal dispTq = num(tanques, "est_abe") + num(tanques, "vol_entrada");
            linha(w, QStringLiteral("1310"),
                  {txt(tanques, "num_tq"), volume(num(tanques, "est_abe")), volume(num(tanques, "vol_entrada")), volume(dispTq),
                   volume(num(tanques, "vol_venda")), volume(dispTq - num(tanques, "vol_venda")), volume(num(tanques, "vol_perda")),
                   volume(num(tanques, "vol_sobra")), volume(num(tanques, "fech_fisico"))});
            const QString tanque = txt(tanques, "num_tq");
            // Kept so that the tank is current again once its nozzles are written.
            const auto tanqueAtual = tanques.bookmark();
            filhos(bicos, {QStringLiteral("cod_pro_lmc"), QStringLiteral("dt_fecha_int"), QStringLiteral("num_tq")},
                   {produto, dia, tanque}, [&] {
                       // Five fields stay empty between the nozzle number and the readings, and
                       // the closing reading goes before the opening one.
                       linha(w, QStringLiteral("1320"),
                             {txt(bicos, "num_bico"), QString(), QString(), QString(), QString(), QString(),
                              volume(num(bicos, "val_fec")), volume(num(bicos, "val_abe")), volume(num(bicos, "val_afer")),
                              volume(num(bicos, "val_venda"))});
                   });
            tanques.gotoBookmark(tanqueAtual);
        });
        dias.gotoBookmark(diaAtual);
    }
    // Pumps are independent of the days and come after all of them. Each staged row yields one
    // 1350, its seals, then one 1370, so the 1360 lines must be written in between.
    for (bombas.First(); !bombas.Eof(); bombas.Next()) {
        w.Porcento(QLatin1Char('C'));
        linha(w, QStringLiteral("1350"), {txt(bombas, "serie"), txt(bombas, "fabricante"), txt(bombas, "modelo"), txt(bombas, "tp_med")});
        const auto bombaAtual = bombas.bookmark();
        filhos(lacres, {QStringLiteral("cod_bomba")}, {txt(bombas, "cod_bomba")}, [&] {
            linha(w, QStringLiteral("1360"), {txt(lacres, "nro_lacre"), data(lacres.FieldByName(QStringLiteral("data_lacre")).AsDate())});
        });
        bombas.gotoBookmark(bombaAtual);
        linha(w, QStringLiteral("1370"), {txt(bombas, "num_bico"), txt(bombas, "cod_item"), txt(bombas, "num_tq")});
    }
}

} // namespace

void Dados_de_Posto_combustivelFC(vk::sped::EscritorEfd& escritor)
{
    try {
        escreve(escritor);
    } catch (const vk::sped::ExecucaoCancelada&) {
        // A cancelled run passes through unchanged, so it is not reported as an LMC import error.
        throw;
    } catch (const std::exception& e) {
        // The file would lack its fuel lines: the run ends and writes none.
        throw std::runtime_error(
            (QString::fromUtf8("Erro de importação com arquivo LMC.\r\n") + QString::fromUtf8(e.what())).toStdString());
    }
}

} // namespace vk::efd
