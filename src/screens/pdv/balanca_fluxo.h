#pragma once

#include <QCoroTask>

class ConfiguracoesProvider;
class PdvProvider;
class QWidget;
class ScaleService;

// F4 at the checkout. With the simulator on or a port named in the loaded settings, the shared scale
// service is reset (and, for a real scale, configured) and the scale dialog opens; otherwise the notice
// of a missing scale offers the simulator. A weight taken goes into the cart line that was last when the
// dialog opened, as long as that line is still there with the same product; otherwise an orange message
// asks to add the product and weigh again.
QCoro::Task<> mostrarBalanca(QWidget *tela, ConfiguracoesProvider &configuracoes, PdvProvider &pdv,
                             ScaleService &balanca);

// The scale dialog on its own, then the weight into the last line (the notice's "Testar com Simulador"
// comes here without resetting the service).
QCoro::Task<> abrirDialogoBalanca(QWidget *tela, PdvProvider &pdv, ScaleService &balanca, bool simulador);
