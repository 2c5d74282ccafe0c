#pragma once
// The engine's reactive streams in one include: handles (Disposable, CompositeDisposable),
// Subject, ReactiveProperty, Stream with Where/Select, the clock streams of Observable
// (timers, per-frame) and the message broker.
#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/MessageBroker.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/RxScheduler.h"
#include "platform/rx/Stream.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Unit.h"
