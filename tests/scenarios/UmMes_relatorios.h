#pragma once
// The month's reports on what the month left (see UmMes.h): each report window opened from its
// menu item, run as the owner runs it at the month's end, printed to PDF and, where the window
// offers it, exported to a spreadsheet; the figures read back from both agree to the cent with
// a query the test writes from what each report is said to show.
#include "UmMes.h"

#include <QMap>

namespace vk::test {

class UmMesRelatorios : public UmMes {
public:
    // Every report of the month, one after the other (UmMes_relatorios.cpp).
    void passo8_Relatorios();

    // Each report on its own.
    void relatorioLogEstoque();
    void relatorioContasAReceber();
    void relatorioCupons();
    void relatorioFluxoDeCaixa();
    void relatorioExtratoBancario();
    void indicadores();
    void livroInventario();
    void curvaABC();
    void relatorioNotas();
    void relatorioComissaoVendas();
    void extratoClientes();
    void relatorioComissaoDepartamentos();
    void relatorioComissaoOperacoes();
    void relatorioComissaoReceber();

protected:
    // "Imprimir" of an open report window: the preview's picture `nome`, the report saved to
    // `nome`.pdf by the preview's PDF button, and its text read back (empty when none came).
    QString imprimeEmPdf(QDialog& janela, const QString& nome);
    // "Excel" of an open report window: the file `nome`.xlsx chosen in the save dialog, the
    // message of success closed, and the sheet's cells read back.
    QMap<QString, QString> exportaPlanilha(QDialog& janela, const QString& nome);
    // Ticks a filter's box of an open window, as the user does when it is not ticked yet.
    static void marca(QDialog& janela, const char* nome);
};

} // namespace vk::test
